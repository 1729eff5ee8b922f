/*
 * Builds the panel around the sending box and the client list and decides, by two comparisons,
 * which of them an event reaches. A link state on input 2 goes to the Send button for a client and
 * to the list's visibility for a server. An event on input 1 rechecks the client count and empties
 * the list. Lines for the list come in on input 0, and data to send leaves by output 0.
 */
#include "scheme/exchange/hiChildPanel_2519760.h"

#include "elements/box_layout.h"
#include "scheme/exchange/hiChildGroupBox_2519970.h"
#include "scheme/exchange/hiChildGroupBox_2519E40.h"

TClassChildPanel_2519760::TClassChildPanel_2519760(THIMultiElement* container, TScheme* parentScheme,
                                                   THIControl* parentControl) {
  Panel = Make<THIPanel>(parentControl);
  Panel->Place(0, 51, 594, 180);
  Panel->LayoutWidth = 100, Panel->LayoutHeight = 40;
  Panel->Ctl3D = 1;
  Panel->Init();
  Frame = Panel;

  Ports = Make<THIEditMulti>(container, this, 3, 0);

  ClientRoleCheck = Make<THIIf_else>();
  ClientRoleCheck->Type = THIIf_else::Equal;
  // Compared with the role from data input 0; 1 is the value of RoleClient, so a 2 takes the
  // server branch.
  ClientRoleCheck->Op2 = MakeInteger(1);

  HideListData = Make<THIDoData>();
  HideListData->Data = MakeInteger(0);

  ClientStateHub = Make<THIHub>(2);

  HasClientsCheck = Make<THIIf_else>();
  HasClientsCheck->Type = THIIf_else::Greater;
  // Strictly greater, so a count of 0 takes the false branch and disables Send, while 1 is already
  // enough to pass the event on.
  HasClientsCheck->Op2 = MakeInteger(0);

  DisableSendData = Make<THIDoData>();
  DisableSendData->Data = MakeInteger(0);

  ListResetHub = Make<THIHub>(2);

  // Both boxes are made before the links that name them; their contents come from the factories
  // set further down.
  TransmitBox = Make<THIMultiElement>(Panel, this, 1, 0);
  ConnectionsBox = Make<THIMultiElement>(Panel, this, 1, 0);

  Ports->Inputs[0] = LinkTo<&THIMultiElement::PortEvent>(ConnectionsBox, 0);            // 1
  Ports->Inputs[1] = LinkTo<&THIHub::doEvent>(ListResetHub);                           // 2
  Ports->Inputs[2] = LinkTo<&THIIf_else::doCompare>(ClientRoleCheck);                  // 3
  ClientRoleCheck->OnTrue = LinkTo<&THIHub::doEvent>(ClientStateHub);                  // 4
  ClientRoleCheck->OnFalse = LinkTo<&THIMultiElement::PortEvent>(ConnectionsBox, 2);   // 5
  // The role is read when a state event arrives, so changing the role alone moves nothing in this
  // panel.
  ClientRoleCheck->Op1Point = LinkTo<&THIEditMulti::ReadDataInput>(Ports, 0);          // 6
  HideListData->EventData = LinkTo<&THIMultiElement::PortEvent>(ConnectionsBox, 2);    // 7
  ClientStateHub->Outputs[0] = LinkTo<&THIMultiElement::PortEvent>(TransmitBox, 0);    // 8
  // Turns either client state, connected or not, into a 0 for the list's visibility.
  ClientStateHub->Outputs[1] = LinkTo<&THIDoData::doData>(HideListData);               // 9
  HasClientsCheck->OnTrue = LinkTo<&THIMultiElement::PortEvent>(TransmitBox, 0);       // 10
  HasClientsCheck->OnFalse = LinkTo<&THIDoData::doData>(DisableSendData);              // 11
  HasClientsCheck->Op1Point = LinkTo<&THIEditMulti::ReadDataInput>(Ports, 1);          // 12
  DisableSendData->EventData = LinkTo<&THIMultiElement::PortEvent>(TransmitBox, 0);    // 13
  ListResetHub->Outputs[0] = LinkTo<&THIIf_else::doCompare>(HasClientsCheck);          // 14
  // The list is emptied whether or not clients remain, since this output does not depend on the
  // comparison.
  ListResetHub->Outputs[1] = LinkTo<&THIMultiElement::PortEvent>(ConnectionsBox, 1);   // 15
  TransmitBox->Outputs[0] = LinkTo<&THIEditMulti::RaiseOutput>(Ports, 0);              // 16

  TransmitBox->SetFactory(ChildFactory<TClassChildGroupBox_2519970>);
  ConnectionsBox->SetFactory(ChildFactory<TClassChildGroupBox_2519E40>);
  if (THIBoxLayout* layout = parentScheme->ChildLayout()) layout->Add(Panel);
  ui::EnableKeyboardNavigation(Panel->TopLevel()->Handle());
}
