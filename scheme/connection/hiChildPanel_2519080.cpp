/*
 * Creates the panel's elements first, then joins them with numbered links, and last lets the two
 * child groups be built. From then on events drive everything: SettingsBox asks to connect or
 * disconnect, a comparison with the role in RoleBox picks the TCP client or server, and the
 * outcome returns as a link state of 1 or 0. The panel's owner sends text in through input 0 and
 * gets received text, the client list and the link state from the outputs of Ports.
 */
#include "scheme/connection/hiChildPanel_2519080.h"

#include "scheme/connection/hiChildGroupBox_25193F0.h"
#include "scheme/connection/hiChildGroupBox_25196B0.h"

TClassChildPanel_2519080::TClassChildPanel_2519080(THIMultiElement* container, TScheme* parentScheme,
                                                   THIControl* parentControl) {
  Panel = Make<THIPanel>(parentControl);
  Panel->Place(0, 0, 830, 51);
  Panel->Ctl3D = 1;
  Panel->LayoutWidth = 100, Panel->LayoutHeight = 0;
  Panel->Init();
  Frame = Panel;

  // The counts cover Inputs[0] and DataOutputs[0] and [1] below, and have to grow with them.
  Ports = Make<THIEditMulti>(container, this, 1, 2);

  ConnectBranch = Make<THIIf_else>();
  // Equal to 1 means the client role, RoleClient in the role group; the server's 2 goes to
  // OnFalse.
  ConnectBranch->Type = THIIf_else::Equal;
  ConnectBranch->Op2 = MakeInteger(1);

  Server = Make<THITCP_Server>();
  Server->Port = 0;
  Server->DataType = TDataType::String;  // the bare bytes of the text

  DisconnectBranch = Make<THIIf_else>();
  DisconnectBranch->Type = THIIf_else::Equal;
  DisconnectBranch->Op2 = MakeInteger(1);

  UpValue = Make<THIDoData>();
  UpValue->Data = MakeInteger(1);
  DownValue = Make<THIDoData>();
  DownValue->Data = MakeInteger(0);

  ClientEnum = Make<THIArrayEnum>();
  // A hub's count has to cover the Outputs indexes linked to it below: StateHub has 3 because the
  // state goes to three places.
  ListHub = Make<THIHub>(2);
  TransmitHub = Make<THIHub>(2);
  ClosedHub = Make<THIHub>(2);
  StateHub = Make<THIHub>(3);

  StateInverter = Make<THIMath>();
  // Xor with 1 flips the state, 1 to 0 and 0 to 1, because RoleBox takes an enabled flag: the role
  // may change only while there is no connection.
  StateInverter->OpType = THIMath::Xor;
  StateInverter->Op1 = 0.0;
  StateInverter->Op2 = 1.0;
  StateInverter->ResultType = THIMath::AsIntegerResult;

  SettingsBox = Make<THIMultiElement>(Panel, this, 2, 0);
  RoleBox = Make<THIMultiElement>(Panel, this, 0, 0);

  PanelRow = Make<THIHBoxLayout>(Panel);
  PanelRow->Margin = 1;
  PanelRow->Spacing = 5;

  Client = Make<THITCP_Client>();
  Client->Host = "";
  Client->Port = 0;
  Client->DataType = TDataType::String;  // the bare bytes of the text

  Ports->Inputs[0] = LinkTo<&THIHub::doEvent>(TransmitHub);                                    // 1
  Ports->DataOutputs[0] = LinkTo<&THIMultiElement::PortData>(RoleBox, 0);                     // 2
  Ports->DataOutputs[1] = LinkTo<&THITCP_Server::Count>(Server);                              // 3
  ConnectBranch->OnTrue = LinkTo<&THITCP_Client::Open>(Client);                               // 4
  ConnectBranch->OnFalse = LinkTo<&THITCP_Server::Open>(Server);                              // 5
  // The role is read through this link when the comparison is made, so no copy of it is kept in
  // the panel.
  ConnectBranch->Op1Point = LinkTo<&THIMultiElement::PortData>(RoleBox, 0);                   // 6
  Server->Received = LinkTo<&THIEditMulti::RaiseOutput>(Ports, 0);                            // 7
  // ListHub is entered from links 8, 9 and 25. Its output 0 raises output 1 of Ports, and its
  // output 1 runs ClientEnum, which raises output 2 for the server's clients.
  Server->ClientConnected = LinkTo<&THIHub::doEvent>(ListHub, 0);                             // 8
  Server->ClientDisconnected = LinkTo<&THIHub::doEvent>(ListHub, 1);                          // 9
  // Server and client read the same port field, here and in link 35.
  Server->PortPoint = LinkTo<&THIMultiElement::PortData>(SettingsBox, 0);                     // 10
  Server->Opened = LinkTo<&THIDoData::doData>(UpValue);                                       // 11
  Server->Closed = LinkTo<&THIHub::doEvent>(ClosedHub);                                       // 12
  DisconnectBranch->OnTrue = LinkTo<&THITCP_Client::Close>(Client);                           // 13
  DisconnectBranch->OnFalse = LinkTo<&THITCP_Server::Close>(Server);                          // 14
  DisconnectBranch->Op1Point = LinkTo<&THIMultiElement::PortData>(RoleBox, 0);                // 15
  // Both values meet in StateHub, so its three receivers need not know whether the client or the
  // server changed state.
  UpValue->EventData = LinkTo<&THIHub::doEvent>(StateHub);                                    // 16
  DownValue->EventData = LinkTo<&THIHub::doEvent>(StateHub);                                  // 17
  ClientEnum->EventItem = LinkTo<&THIEditMulti::RaiseOutput>(Ports, 2);                       // 18
  ClientEnum->ArrayPoint = LinkTo<&THITCP_Server::Clients>(Server);                           // 19
  ListHub->Outputs[0] = LinkTo<&THIEditMulti::RaiseOutput>(Ports, 1);                         // 20
  ListHub->Outputs[1] = LinkTo<&THIArrayEnum::doEnum>(ClientEnum);                            // 21
  // Text goes to both ends whatever the role is.
  TransmitHub->Outputs[0] = LinkTo<&THITCP_Client::Send>(Client);                             // 22
  TransmitHub->Outputs[1] = LinkTo<&THITCP_Server::Send>(Server);                             // 23
  ClosedHub->Outputs[0] = LinkTo<&THIDoData::doData>(DownValue);                              // 24
  // Refreshes the client list after the server has closed; link 24 handles the state.
  ClosedHub->Outputs[1] = LinkTo<&THIHub::doEvent>(ListHub, 2);                               // 25
  StateHub->Outputs[0] = LinkTo<&THIMath::doOperation>(StateInverter);                        // 26
  // SettingsBox gets the state as it is, while RoleBox gets it inverted through link 29.
  StateHub->Outputs[1] = LinkTo<&THIMultiElement::PortEvent>(SettingsBox, 0);                 // 27
  StateHub->Outputs[2] = LinkTo<&THIEditMulti::RaiseOutput>(Ports, 3);                        // 28
  StateInverter->EventResult = LinkTo<&THIMultiElement::PortEvent>(RoleBox, 0);               // 29
  SettingsBox->Outputs[0] = LinkTo<&THIIf_else::doCompare>(ConnectBranch);                    // 30
  SettingsBox->Outputs[1] = LinkTo<&THIIf_else::doCompare>(DisconnectBranch);                 // 31
  Client->Received = LinkTo<&THIEditMulti::RaiseOutput>(Ports, 0);                            // 32
  Client->Connected = LinkTo<&THIDoData::doData>(UpValue);                                    // 33
  Client->Disconnected = LinkTo<&THIDoData::doData>(DownValue);                               // 34
  Client->PortPoint = LinkTo<&THIMultiElement::PortData>(SettingsBox, 0);                     // 35

  // A parent without a layout returns null, and the panel is then not added to one.
  if (THIBoxLayout* layout = parentScheme->ChildLayout()) layout->Add(Panel);
  // Must follow the creation of PanelRow, since the role group adds its frame to the layout that
  // ChildLayout() returns, and the links, which the children's ports depend on.
  SettingsBox->SetFactory(ChildFactory<TClassChildGroupBox_25193F0>);
  RoleBox->SetFactory(ChildFactory<TClassChildGroupBox_25196B0>);
  PanelRow->Attach();
  ui::EnableKeyboardNavigation(Panel->TopLevel()->Handle());
}
