/*
 * Builds the connection settings box and links its elements, so that events passing between them
 * do the work. Connect, or Enter in either edit, runs ConnectValue, which raises output 0 with the
 * address text; the port is read separately through data output 0. Disconnect raises output 1. The
 * link state arrives on input 0 and is spread by two sequences: straight to Disconnect, inverted
 * to Connect and both edits. Elements are made first and linked afterwards, because a link takes
 * the pointer as it stands at that moment.
 */
#include "scheme/connection/settings_group.h"

#include "elements/box_layout.h"
#include "platform/ui.h"

SettingsGroup::SettingsGroup(Container* container, Scheme* parentScheme, ControlElement* parentControl) {
  SettingsFrame = Make<GroupBox>(parentControl);
  SettingsFrame->Caption = "\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8";  // Настройки
  SettingsFrame->Place(71, 1, 622, 49);
  SettingsFrame->Ctl3D = ui::Ctl3dFlat;
  SettingsFrame->LayoutWidth = 100, SettingsFrame->LayoutHeight = 100;
  SettingsFrame->Init();
  Frame = SettingsFrame;

  // The counts match Inputs[0] and DataOutputs[0] linked below; using a further slot of either
  // kind needs its count raised here.
  Ports = Make<PortBlock>(container, this, 1, 1);

  AddressEdit = Make<Edit>(SettingsFrame);
  AddressEdit->Place(45, 18, 188, 20);
  AddressEdit->Ctl3D = ui::Ctl3dSunken;
  AddressEdit->Caption = "127.0.0.1";
  AddressEdit->Init();

  AddressLabel = Make<Label>(SettingsFrame);
  AddressLabel->Place(10, 20, 35, 17);
  AddressLabel->Ctl3D = ui::Ctl3dFlat;
  AddressLabel->Caption = "\xC0\xE4\xF0\xE5\xF1";  // Адрес
  AddressLabel->Init();

  PortLabel = Make<Label>(SettingsFrame);
  PortLabel->Place(263, 20, 29, 17);
  PortLabel->Ctl3D = ui::Ctl3dFlat;
  PortLabel->Caption = "\xCF\xEE\xF0\xF2";  // Порт
  PortLabel->Init();

  PortEdit = Make<Edit>(SettingsFrame);
  PortEdit->Place(292, 18, 60, 20);
  PortEdit->Ctl3D = ui::Ctl3dSunken;
  PortEdit->Caption = "80";
  PortEdit->Init();

  DisconnectButton = Make<Button>(SettingsFrame);
  DisconnectButton->Place(429, 10, 70, 35);
  DisconnectButton->Ctl3D = ui::Ctl3dFlat;
  DisconnectButton->Caption = "\xCE\xF2\xEA\xEB\xFE\xF7\xE8\xF2\xFC";  // Отключить
  // Matches link state 0, as do Connect and the edits, which are not disabled here, so the box is
  // consistent before the first event on input 0.
  DisconnectButton->Enabled = false;
  DisconnectButton->Init();

  ConnectButton = Make<Button>(SettingsFrame);
  ConnectButton->Place(359, 10, 70, 35);
  ConnectButton->Ctl3D = ui::Ctl3dFlat;
  ConnectButton->Caption = "\xD1\xEE\xE5\xE4\xE8\xED\xE8\xF2\xFC";  // Соединить
  ConnectButton->Init();

  // Inverts the link state by xor with 1: state 1 gives 1 xor 1 = 0 and locks Connect and the
  // edits, state 0 gives 0 xor 1 = 1 and frees them. The state must be exactly 0 or 1, since 2
  // would give 3 and not 0.
  EnableInverter = Make<Arithmetic>();
  EnableInverter->OpType = Arithmetic::Operation::Xor;
  EnableInverter->Op1 = 0.0;
  EnableInverter->Op2 = 1.0;
  EnableInverter->ResultType = Arithmetic::Result::Integer;

  EnableHub = Make<Sequence>(2);
  InputLockHub = Make<Sequence>(3);

  // Shared by both edits. Enter matches and goes on to ConnectValue; a different key ends here,
  // because OnFalse has no link.
  EnterKeyCheck = Make<Compare>();
  EnterKeyCheck->Type = Compare::Comparison::Equal;
  EnterKeyCheck->Op2 = MakeInteger(ui::VkReturn);

  PingButton = Make<Button>(SettingsFrame);
  PingButton->Place(235, 18, 20, 20);
  PingButton->Ctl3D = ui::Ctl3dFlat;
  PingButton->Caption = "?";
  PingButton->Init();

  HostPing = Make<Ping>();
  HostPing->Host = "localhost";
  HostPing->DataSize = 128;
  HostPing->Timeout = 1000;

  PingFailMessage = Make<MessageDialog>();
  PingFailMessage->Caption = "\xC8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xFF";  // Информация
  PingFailMessage->Icon = ui::BoxIcon::Information;

  // Replaces what the click or key event carries with the current address text, so output 0 has
  // the same payload whichever way it was reached.
  ConnectValue = Make<Substitute>();

  PingFailText = Make<Format>(2);
  // Узел не найден или проблемы со связью!\n\rОшибка: %1
  PingFailText->Mask =
      "\xD3\xE7\xE5\xEB \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED \xE8\xEB\xE8 \xEF\xF0\xEE\xE1\xEB\xE5\xEC\xFB "
      "\xF1\xEE \xF1\xE2\xFF\xE7\xFC\xFE!\n\r\xCE\xF8\xE8\xE1\xEA\xE0: %1";

  Ports->Inputs[0] = LinkTo<&Sequence::Run>(EnableHub);                           // 1
  Ports->DataOutputs[0] = LinkTo<&Edit::GetText>(PortEdit);                       // 2
  AddressEdit->OnKeyDown = LinkTo<&Compare::Test>(EnterKeyCheck);                 // 3
  PortEdit->OnKeyDown = LinkTo<&Compare::Test>(EnterKeyCheck);                    // 4
  DisconnectButton->OnClick = LinkTo<&PortBlock::RaiseOutput>(Ports, 1);          // 5
  ConnectButton->OnClick = LinkTo<&Substitute::Run>(ConnectValue);                // 6
  EnableInverter->OnResult = LinkTo<&Sequence::Run>(InputLockHub);                // 7
  EnableHub->Outputs[0] = LinkTo<&Arithmetic::Compute>(EnableInverter);           // 8
  EnableHub->Outputs[1] = LinkTo<&ControlElement::SetEnabled>(DisconnectButton);  // 9
  InputLockHub->Outputs[0] = LinkTo<&ControlElement::SetEnabled>(ConnectButton);  // 10
  InputLockHub->Outputs[1] = LinkTo<&ControlElement::SetEnabled>(AddressEdit);    // 11
  InputLockHub->Outputs[2] = LinkTo<&ControlElement::SetEnabled>(PortEdit);       // 12
  EnterKeyCheck->OnTrue = LinkTo<&Substitute::Run>(ConnectValue);                 // 13
  PingButton->OnClick = LinkTo<&Ping::Check>(HostPing);                           // 14
  // A reply writes into the address edit, so a check can change the text that the next Connect
  // sends.
  HostPing->Replied = LinkTo<&Edit::SetText>(AddressEdit);                        // 15
  HostPing->Failed = LinkTo<&Format::Apply>(PingFailText);                        // 16
  HostPing->HostPoint = LinkTo<&Edit::GetText>(AddressEdit);                      // 17
  ConnectValue->OnResult = LinkTo<&PortBlock::RaiseOutput>(Ports, 0);             // 18
  ConnectValue->DataPoint = LinkTo<&Edit::GetText>(AddressEdit);                  // 19
  PingFailText->OnResult = LinkTo<&MessageDialog::Show>(PingFailMessage);         // 20

  if (BoxLayout* layout = parentScheme->ChildLayout()) layout->Add(SettingsFrame);
  ui::EnableKeyboardNavigation(SettingsFrame->TopLevel()->Handle());
}
