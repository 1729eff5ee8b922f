/*
 * Builds the sending box, in which the button and the key combination both start LineEnum over the
 * memo's lines. Each line runs LineHub, which raises output 0 with the text and then has
 * EndingData raise it again with the line ending. EndingData pulls that ending from EndingSource,
 * and the pull itself triggers its making: CrMemory is reset, CrRoute and LfRoute branch on the
 * two check boxes, and the result is set back into EndingSource. The order of the outputs in the
 * three sequences is therefore part of the logic.
 */
#include "scheme/exchange/transmission_group.h"

#include "elements/box_layout.h"
#include "platform/ui.h"

TransmissionGroup::TransmissionGroup(Container* container, Scheme* parentScheme, ControlElement* parentControl) {
  TransmitFrame = Make<GroupBox>(parentControl);
  TransmitFrame->Caption = "\xCF\xE5\xF0\xE5\xE4\xE0\xF7\xE0";  // Передача
  TransmitFrame->Place(166, 1, 427, 178);
  TransmitFrame->Align = Alignment::Client;
  TransmitFrame->Ctl3D = ui::Ctl3dFlat;
  TransmitFrame->Init();
  Frame = TransmitFrame;

  Ports = Make<PortBlock>(container, this, 1, 0);

  SendButton = Make<Button>(TransmitFrame);
  SendButton->Caption = "\xCE\xF2\xEF\xF0\xE0\xE2\xE8\xF2\xFC";  // Отправить
  SendButton->Place(2, 141, 423, 35);
  SendButton->Align = Alignment::Bottom;
  SendButton->Enabled = false;
  SendButton->Ctl3D = ui::Ctl3dFlat;
  SendButton->Init();

  LineEnum = Make<ForEach>();

  SendKeyMask = Make<KeyFilter>();
  SendKeyMask->Key = ui::VkReturn;
  SendKeyMask->Shift = KeyFilter::KeyState::Down;
  SendKeyMask->Ctrl = KeyFilter::KeyState::Down;
  // Alt may be up or down; Shift and Ctrl must both be held with Enter.
  SendKeyMask->Alt = KeyFilter::KeyState::NotExamined;

  TextMemo = Make<Memo>(TransmitFrame);
  TextMemo->Caption = "123qweasd";
  TextMemo->Place(2, 15, 423, 126);
  TextMemo->Align = Alignment::Client;
  TextMemo->Ctl3D = ui::Ctl3dSunken;
  TextMemo->EdgeStyle = ui::EdgeStatic;
  TextMemo->Init();

  EndingData = Make<Substitute>();
  LineHub = Make<Sequence>(2);

  CrBox = Make<CheckBox>(TransmitFrame);
  CrBox->Caption = "r";
  // As placed, the box ends at 7 + 20 = 27 while the memo starts at 15, an overlap of 12 units.
  // LfBox has the same top and height, so keeping the text below this box clears both.
  CrBox->Place(80, 7, 30, 20);
  CrBox->Ctl3D = ui::Ctl3dFlat;
  CrBox->Checked = true;
  CrBox->Init();

  LfBox = Make<CheckBox>(TransmitFrame);
  LfBox->Caption = "n";
  LfBox->Place(110, 7, 30, 20);
  LfBox->Ctl3D = ui::Ctl3dFlat;
  LfBox->Checked = true;
  LfBox->Init();

  // Works as a value computed on demand: Get raises OnRead, and one of the two Set links below
  // must deliver the ending before that read is answered.
  EndingSource = Make<ReadNotifier>();
  CrRoute = Make<Demux>(2);
  CrRoute->Data = MakeString("\r");
  LfRoute = Make<Demux>(2);
  CrMemory = Make<Store>();
  EndingHub = Make<Sequence>(2);
  CrHub = Make<Sequence>(2);
  LfFormat = Make<Format>(2);
  // Puts the line feed behind the stored part, so both boxes ticked give "\r\n" and "n" alone
  // gives "\n".
  LfFormat->Mask = "%1\n";
  PlainEndingData = Make<Substitute>();

  Ports->Inputs[0] = LinkTo<&ControlElement::SetEnabled>(SendButton);    // 1
  SendButton->OnClick = LinkTo<&ForEach::Run>(LineEnum);                 // 2
  LineEnum->ArrayPoint = LinkTo<&Memo::GetLines>(TextMemo);              // 3
  LineEnum->OnItem = LinkTo<&Sequence::Run>(LineHub);                    // 4
  SendKeyMask->OnMatch = LinkTo<&ForEach::Run>(LineEnum);                // 5
  TransmitFrame->OnKeyDown = LinkTo<&KeyFilter::Filter>(SendKeyMask);    // 6
  EndingData->OnResult = LinkTo<&PortBlock::RaiseOutput>(Ports, 0);      // 7
  EndingData->DataPoint = LinkTo<&ReadNotifier::Get>(EndingSource);      // 8
  LineHub->Outputs[0] = LinkTo<&PortBlock::RaiseOutput>(Ports, 0);       // 9
  // Runs once per line, so the boxes are looked at afresh for each line and the last line gets an
  // ending too.
  LineHub->Outputs[1] = LinkTo<&Substitute::Run>(EndingData);            // 10
  EndingSource->OnRead = LinkTo<&Sequence::Run>(EndingHub);              // 11
  // With "r" unticked the store is skipped and stays as the reset left it.
  CrRoute->Outputs[0] = LinkTo<&Demux::Route>(LfRoute);                  // 12
  CrRoute->Outputs[1] = LinkTo<&Sequence::Run>(CrHub);                   // 13
  CrRoute->IndexPoint = LinkTo<&CheckBox::GetChecked>(CrBox);            // 14
  LfRoute->Outputs[0] = LinkTo<&Substitute::Run>(PlainEndingData);       // 15
  LfRoute->Outputs[1] = LinkTo<&Format::Apply>(LfFormat);                // 16
  LfRoute->IndexPoint = LinkTo<&CheckBox::GetChecked>(LfBox);            // 17
  // Removes the "\r" of the previous line first; without this, unticking "r" would not take
  // effect.
  EndingHub->Outputs[0] = LinkTo<&Store::Reset>(CrMemory);               // 18
  EndingHub->Outputs[1] = LinkTo<&Demux::Route>(CrRoute);                // 19
  // Stores "\r" before LfRoute runs, since Format and PlainEndingData take their value from the
  // store and not from the event.
  CrHub->Outputs[0] = LinkTo<&Store::Set>(CrMemory);                     // 20
  CrHub->Outputs[1] = LinkTo<&Demux::Route>(LfRoute);                    // 21
  LfFormat->OnResult = LinkTo<&ReadNotifier::Set>(EndingSource);         // 22
  LfFormat->ParameterPoints[0] = LinkTo<&Store::Get>(CrMemory);          // 23
  // Used when "n" is unticked: the store's content alone becomes the ending, which is "\r" if "r"
  // is ticked.
  PlainEndingData->OnResult = LinkTo<&ReadNotifier::Set>(EndingSource);  // 24
  PlainEndingData->DataPoint = LinkTo<&Store::Get>(CrMemory);            // 25

  // The boxes sit on the frame's top edge and reach over the memo's first line.
  TextMemo->KeepTextBelow(*CrBox);

  if (BoxLayout* layout = parentScheme->ChildLayout()) layout->Add(TransmitFrame);
  ui::EnableKeyboardNavigation(TransmitFrame->TopLevel()->Handle());
}
