/*
 * Builds the panel that holds the sending box and the client list, and turns outside events into
 * commands for both. Input 0 adds a line to the list, input 1 follows a change in the number of
 * clients, and input 2 carries the link state, whose effect depends on the role read from data
 * input 0. What the sending box raises is passed on as output 0.
 */
#include "scheme/exchange/exchange_panel.h"

#include "elements/box_layout.h"
#include "scheme/exchange/connections_group.h"
#include "scheme/exchange/transmission_group.h"

ExchangePanel::ExchangePanel(Container* container, Scheme* parentScheme, ControlElement* parentControl) {
  PanelFrame = Make<Panel>(parentControl);
  PanelFrame->Place(0, 51, 594, 180);
  PanelFrame->LayoutWidth = 100, PanelFrame->LayoutHeight = 40;
  PanelFrame->Ctl3D = ui::Ctl3dFlat;
  PanelFrame->Init();
  Frame = PanelFrame;

  Ports = Make<PortBlock>(container, this, 3, 0);

  ClientRoleCheck = Make<Compare>();
  ClientRoleCheck->Type = Compare::Comparison::Equal;
  // The same number as RoleClient in the role group, so the two must change together.
  ClientRoleCheck->Op2 = MakeInteger(1);

  HideListData = Make<Substitute>();
  HideListData->Data = MakeInteger(0);

  ClientStateHub = Make<Sequence>(2);

  // Decides on the count read from data input 1: 0 > 0 fails and sends a 0 to the Send button,
  // while 1 > 0 holds and passes the event on to it.
  HasClientsCheck = Make<Compare>();
  HasClientsCheck->Type = Compare::Comparison::Greater;
  HasClientsCheck->Op2 = MakeInteger(0);

  DisableSendData = Make<Substitute>();
  DisableSendData->Data = MakeInteger(0);

  ListResetHub = Make<Sequence>(2);

  TransmitBox = Make<Container>(PanelFrame, this, 1, 0);
  ConnectionsBox = Make<Container>(PanelFrame, this, 1, 0);

  Ports->Inputs[0] = LinkTo<&Container::PortEvent>(ConnectionsBox, 0);          // 1
  Ports->Inputs[1] = LinkTo<&Sequence::Run>(ListResetHub);                      // 2
  Ports->Inputs[2] = LinkTo<&Compare::Test>(ClientRoleCheck);                   // 3
  ClientRoleCheck->OnTrue = LinkTo<&Sequence::Run>(ClientStateHub);             // 4
  // In the server role the link state drives only the list's visibility; Send is left to the
  // client count.
  ClientRoleCheck->OnFalse = LinkTo<&Container::PortEvent>(ConnectionsBox, 2);  // 5
  ClientRoleCheck->Op1Point = LinkTo<&PortBlock::ReadDataInput>(Ports, 0);      // 6
  HideListData->OnResult = LinkTo<&Container::PortEvent>(ConnectionsBox, 2);    // 7
  ClientStateHub->Outputs[0] = LinkTo<&Container::PortEvent>(TransmitBox, 0);   // 8
  // A client has no list to show, so the state is replaced by 0 before it reaches the visibility
  // input.
  ClientStateHub->Outputs[1] = LinkTo<&Substitute::Run>(HideListData);          // 9
  HasClientsCheck->OnTrue = LinkTo<&Container::PortEvent>(TransmitBox, 0);      // 10
  HasClientsCheck->OnFalse = LinkTo<&Substitute::Run>(DisableSendData);         // 11
  HasClientsCheck->Op1Point = LinkTo<&PortBlock::ReadDataInput>(Ports, 1);      // 12
  DisableSendData->OnResult = LinkTo<&Container::PortEvent>(TransmitBox, 0);    // 13
  ListResetHub->Outputs[0] = LinkTo<&Compare::Test>(HasClientsCheck);           // 14
  // Empties the list on each count event, so the addresses have to be added again through input 0
  // afterwards.
  ListResetHub->Outputs[1] = LinkTo<&Container::PortEvent>(ConnectionsBox, 1);  // 15
  TransmitBox->Outputs[0] = LinkTo<&PortBlock::RaiseOutput>(Ports, 0);          // 16

  TransmitBox->SetFactory(ChildFactory<TransmissionGroup>);
  ConnectionsBox->SetFactory(ChildFactory<ConnectionsGroup>);
  if (BoxLayout* layout = parentScheme->ChildLayout()) layout->Add(PanelFrame);
  ui::EnableKeyboardNavigation(PanelFrame->TopLevel()->Handle());
}
