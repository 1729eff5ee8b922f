#pragma once
// The connection controller panel: the strip at the top of the window and the program's control logic.
// It routes Connect and Disconnect to the TCP client or server by the role, turns their connection
// events into one link state, locks the controls by it and re-sends the server's client list.
#include "elements/arithmetic.h"
#include "elements/box_layout.h"
#include "elements/compare.h"
#include "elements/container.h"
#include "elements/for_each.h"
#include "elements/panel.h"
#include "elements/sequence.h"
#include "elements/substitute.h"
#include "net/tcp_client.h"
#include "net/tcp_server.h"

class ControllerPanel : public ChildScheme {
 public:
  ControllerPanel(Container* container, Scheme* parentScheme, ControlElement* parentControl);
  BoxLayout* ChildLayout() override { return PanelRow; }

  Panel* PanelFrame;
  Compare* ConnectBranch;
  TcpServer* Server;
  Compare* DisconnectBranch;
  Substitute* UpValue;
  Substitute* DownValue;
  ForEach* ClientEnum;
  Sequence* ListHub;
  Sequence* TransmitHub;
  Sequence* ClosedHub;
  Sequence* StateHub;
  Arithmetic* StateInverter;
  Container* SettingsBox;
  Container* RoleBox;
  HBoxLayout* PanelRow;
  TcpClient* Client;
};
