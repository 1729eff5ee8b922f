#pragma once
// The connection controller panel: the strip at the top of the window and the program's control logic.
// It routes Connect and Disconnect to the TCP client or server by the role, turns their connection
// events into one link state, locks the controls by it and re-sends the server's client list.
#include "elements/box_layout.h"
#include "elements/hiArrayEnum.h"
#include "elements/hiDoData.h"
#include "elements/hiHub.h"
#include "elements/hiIf_else.h"
#include "elements/hiMath.h"
#include "elements/hiPanel.h"
#include "elements/multi.h"
#include "net/hiTCP_Client.h"
#include "net/hiTCP_Server.h"

class TClassChildPanel_2519080 : public TClassMultiBase {
 public:
  TClassChildPanel_2519080(THIMultiElement* container, TScheme* parentScheme, THIControl* parentControl);
  THIBoxLayout* ChildLayout() override { return PanelRow; }

  THIPanel* Panel;
  THIIf_else* ConnectBranch;
  THITCP_Server* Server;
  THIIf_else* DisconnectBranch;
  THIDoData* UpValue;
  THIDoData* DownValue;
  THIArrayEnum* ClientEnum;
  THIHub* ListHub;
  THIHub* TransmitHub;
  THIHub* ClosedHub;
  THIHub* StateHub;
  THIMath* StateInverter;
  THIMultiElement* SettingsBox;
  THIMultiElement* RoleBox;
  THIHBoxLayout* PanelRow;
  THITCP_Client* Client;
};
