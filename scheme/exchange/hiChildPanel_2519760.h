#pragma once
// The exchange panel: the transmission group and the connections list, adapted to the link state.
// Send is enabled only while there is someone to send to; the list shows only while a server listens.
#include "elements/hiDoData.h"
#include "elements/hiHub.h"
#include "elements/hiIf_else.h"
#include "elements/hiPanel.h"
#include "elements/multi.h"

class TClassChildPanel_2519760 : public TClassMultiBase {
 public:
  TClassChildPanel_2519760(THIMultiElement* container, TScheme* parentScheme, THIControl* parentControl);

  THIPanel* Panel;
  THIIf_else* ClientRoleCheck;
  THIDoData* HideListData;
  THIHub* ClientStateHub;
  THIIf_else* HasClientsCheck;
  THIDoData* DisableSendData;
  THIHub* ListResetHub;
  THIMultiElement* TransmitBox;
  THIMultiElement* ConnectionsBox;
};
