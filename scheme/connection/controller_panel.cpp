/*
 * Builds the panel and links its elements into a graph that does the work once the constructor is
 * over. Output 0 or 1 of SettingsBox makes a Compare read the role from RoleBox and open or close
 * the TCP client or the server. Their opening and closing turn into 1 or 0, which StateHub passes
 * to both boxes and to output 3 of Ports. Received text leaves by output 0.
 */
#include "scheme/connection/controller_panel.h"

#include "scheme/connection/role_group.h"
#include "scheme/connection/settings_group.h"

ControllerPanel::ControllerPanel(Container* container, Scheme* parentScheme, ControlElement* parentControl) {
  PanelFrame = Make<Panel>(parentControl);
  PanelFrame->Place(0, 0, 830, 51);
  PanelFrame->Ctl3D = ui::Ctl3dFlat;
  PanelFrame->LayoutWidth = 100, PanelFrame->LayoutHeight = 0;
  PanelFrame->Init();
  Frame = PanelFrame;

  // One input and two data outputs, as linked below; another port needs a larger count.
  Ports = Make<PortBlock>(container, this, 1, 2);

  ConnectBranch = Make<Compare>();
  // The role is compared with 1, which is RoleClient: 1 takes OnTrue to the client, 2 takes
  // OnFalse to the server. DisconnectBranch chooses in the same way.
  ConnectBranch->Type = Compare::Comparison::Equal;
  ConnectBranch->Op2 = MakeInteger(1);

  Server = Make<TcpServer>();
  Server->Port = 0;
  Server->DataType = DataType::String;  // the bare bytes of the text

  DisconnectBranch = Make<Compare>();
  DisconnectBranch->Type = Compare::Comparison::Equal;
  DisconnectBranch->Op2 = MakeInteger(1);

  UpValue = Make<Substitute>();
  UpValue->Data = MakeInteger(1);
  DownValue = Make<Substitute>();
  DownValue->Data = MakeInteger(0);

  ClientEnum = Make<ForEach>();
  ListHub = Make<Sequence>(2);
  TransmitHub = Make<Sequence>(2);
  ClosedHub = Make<Sequence>(2);
  StateHub = Make<Sequence>(3);

  // Turns the link state round for RoleBox: 1 xor 1 is 0, which disables the role group while
  // connected, and 0 xor 1 is 1, which enables it again.
  StateInverter = Make<Arithmetic>();
  StateInverter->OpType = Arithmetic::Operation::Xor;
  StateInverter->Op1 = 0.0;
  StateInverter->Op2 = 1.0;
  StateInverter->ResultType = Arithmetic::Result::Integer;

  SettingsBox = Make<Container>(PanelFrame, this, 2, 0);
  RoleBox = Make<Container>(PanelFrame, this, 0, 0);

  PanelRow = Make<HBoxLayout>(PanelFrame);
  PanelRow->Margin = 1;
  PanelRow->Spacing = 5;

  Client = Make<TcpClient>();
  Client->Host = "";
  Client->Port = 0;
  Client->DataType = DataType::String;  // the bare bytes of the text

  Ports->Inputs[0] = LinkTo<&Sequence::Run>(TransmitHub);                 // 1
  Ports->DataOutputs[0] = LinkTo<&Container::PortData>(RoleBox, 0);       // 2
  Ports->DataOutputs[1] = LinkTo<&TcpServer::Count>(Server);              // 3
  ConnectBranch->OnTrue = LinkTo<&TcpClient::Open>(Client);               // 4
  ConnectBranch->OnFalse = LinkTo<&TcpServer::Open>(Server);              // 5
  ConnectBranch->Op1Point = LinkTo<&Container::PortData>(RoleBox, 0);     // 6
  Server->Received = LinkTo<&PortBlock::RaiseOutput>(Ports, 0);           // 7
  // A client's arrival, its departure and the server's closing (link 25) all lead to ListHub, so
  // the whole list goes out again after each of them.
  Server->ClientConnected = LinkTo<&Sequence::Run>(ListHub, 0);           // 8
  Server->ClientDisconnected = LinkTo<&Sequence::Run>(ListHub, 1);        // 9
  Server->PortPoint = LinkTo<&Container::PortData>(SettingsBox, 0);       // 10
  Server->Opened = LinkTo<&Substitute::Run>(UpValue);                     // 11
  Server->Closed = LinkTo<&Sequence::Run>(ClosedHub);                     // 12
  DisconnectBranch->OnTrue = LinkTo<&TcpClient::Close>(Client);           // 13
  DisconnectBranch->OnFalse = LinkTo<&TcpServer::Close>(Server);          // 14
  DisconnectBranch->Op1Point = LinkTo<&Container::PortData>(RoleBox, 0);  // 15
  UpValue->OnResult = LinkTo<&Sequence::Run>(StateHub);                   // 16
  DownValue->OnResult = LinkTo<&Sequence::Run>(StateHub);                 // 17
  ClientEnum->OnItem = LinkTo<&PortBlock::RaiseOutput>(Ports, 2);         // 18
  ClientEnum->ArrayPoint = LinkTo<&TcpServer::Clients>(Server);           // 19
  ListHub->Outputs[0] = LinkTo<&PortBlock::RaiseOutput>(Ports, 1);        // 20
  ListHub->Outputs[1] = LinkTo<&ForEach::Run>(ClientEnum);                // 21
  // Sending does not look at the role: the text is handed to the client and the server alike.
  TransmitHub->Outputs[0] = LinkTo<&TcpClient::Send>(Client);             // 22
  TransmitHub->Outputs[1] = LinkTo<&TcpServer::Send>(Server);             // 23
  // A closed server both sets the link state to 0 and has the client list sent again; a
  // disconnected client needs only the first.
  ClosedHub->Outputs[0] = LinkTo<&Substitute::Run>(DownValue);            // 24
  ClosedHub->Outputs[1] = LinkTo<&Sequence::Run>(ListHub, 2);             // 25
  StateHub->Outputs[0] = LinkTo<&Arithmetic::Compute>(StateInverter);     // 26
  StateHub->Outputs[1] = LinkTo<&Container::PortEvent>(SettingsBox, 0);   // 27
  StateHub->Outputs[2] = LinkTo<&PortBlock::RaiseOutput>(Ports, 3);       // 28
  StateInverter->OnResult = LinkTo<&Container::PortEvent>(RoleBox, 0);    // 29
  SettingsBox->Outputs[0] = LinkTo<&Compare::Test>(ConnectBranch);        // 30
  SettingsBox->Outputs[1] = LinkTo<&Compare::Test>(DisconnectBranch);     // 31
  Client->Received = LinkTo<&PortBlock::RaiseOutput>(Ports, 0);           // 32
  Client->Connected = LinkTo<&Substitute::Run>(UpValue);                  // 33
  Client->Disconnected = LinkTo<&Substitute::Run>(DownValue);             // 34
  Client->PortPoint = LinkTo<&Container::PortData>(SettingsBox, 0);       // 35

  if (BoxLayout* layout = parentScheme->ChildLayout()) layout->Add(PanelFrame);
  // The factories come after PanelRow and the links. RoleGroup adds its frame to the parent's
  // ChildLayout(), which is PanelRow here, and whatever a child does through its ports needs the
  // links in place.
  SettingsBox->SetFactory(ChildFactory<SettingsGroup>);
  RoleBox->SetFactory(ChildFactory<RoleGroup>);
  PanelRow->Attach();
  ui::EnableKeyboardNavigation(PanelFrame->TopLevel()->Handle());
}
