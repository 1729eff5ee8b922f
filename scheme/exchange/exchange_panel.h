#pragma once
// The exchange panel: the transmission group and the connections list, adapted to the link state.
// Send is enabled only while there is someone to send to; the list shows only while a server listens.
#include "elements/compare.h"
#include "elements/container.h"
#include "elements/panel.h"
#include "elements/sequence.h"
#include "elements/substitute.h"

class ExchangePanel : public ChildScheme {
 public:
  ExchangePanel(Container* container, Scheme* parentScheme, ControlElement* parentControl);

  Panel* PanelFrame;
  Compare* ClientRoleCheck;
  Substitute* HideListData;
  Sequence* ClientStateHub;
  Compare* HasClientsCheck;
  Substitute* DisableSendData;
  Sequence* ListResetHub;
  Container* TransmitBox;
  Container* ConnectionsBox;
};
