/*
 * Builds the sending box and links it so that a click or the key combination walks through the
 * memo's lines. For each line LineHub raises output 0 twice, first with the text and then with the
 * line ending. The ending is not stored in advance: reading EndingSource starts a chain that looks
 * at both check boxes, composes the characters and puts them back into EndingSource for the
 * waiting read. CrMemory carries the first half of the ending between the steps of that chain.
 */
#include "scheme/exchange/hiChildGroupBox_2519970.h"

#include "elements/box_layout.h"

TClassChildGroupBox_2519970::TClassChildGroupBox_2519970(THIMultiElement* container, TScheme* parentScheme,
                                                         THIControl* parentControl) {
  TransmitFrame = Make<THIGroupBox>(parentControl);
  TransmitFrame->Caption = "\xCF\xE5\xF0\xE5\xE4\xE0\xF7\xE0";  // Передача
  TransmitFrame->Place(166, 1, 427, 178);
  TransmitFrame->Align = alClient;
  TransmitFrame->Ctl3D = 1;
  TransmitFrame->Init();
  Frame = TransmitFrame;

  Ports = Make<THIEditMulti>(container, this, 1, 0);

  SendButton = Make<THIButton>(TransmitFrame);
  SendButton->Caption = "\xCE\xF2\xEF\xF0\xE0\xE2\xE8\xF2\xFC";  // Отправить
  // The button fills the lower part of the frame: the memo ends at 15 + 126 = 141, where the
  // button starts, and 141 + 35 = 176 leaves 2 units of the frame's 178.
  SendButton->Place(2, 141, 423, 35);
  SendButton->Align = alBottom;
  SendButton->Enabled = false;
  SendButton->Ctl3D = 1;
  SendButton->Init();

  LineEnum = Make<THIArrayEnum>();

  SendKeyMask = Make<THIKeyMask>();
  SendKeyMask->Key = 13;
  SendKeyMask->Shift = THIKeyMask::Down;
  SendKeyMask->Ctrl = THIKeyMask::Down;
  // Alt is left out of the test, so the combination matches whether Alt is held or not.
  SendKeyMask->Alt = THIKeyMask::NotExamined;

  TextMemo = Make<THIMemo>(TransmitFrame);
  TextMemo->Caption = "123qweasd";
  TextMemo->Place(2, 15, 423, 126);
  TextMemo->Align = alClient;
  TextMemo->Ctl3D = 0;
  TextMemo->EdgeStyle = 2;
  TextMemo->Init();

  EndingData = Make<THIDoData>();
  LineHub = Make<THIHub>(2);

  CrBox = Make<THICheckBox>(TransmitFrame);
  CrBox->Caption = "r";
  CrBox->Place(80, 7, 30, 20);
  CrBox->Ctl3D = 1;
  CrBox->Checked = true;
  CrBox->Init();

  LfBox = Make<THICheckBox>(TransmitFrame);
  LfBox->Caption = "n";
  LfBox->Place(110, 7, 30, 20);
  LfBox->Ctl3D = 1;
  LfBox->Checked = true;
  LfBox->Init();

  EndingSource = Make<THIEventFromData>();
  CrRoute = Make<THIIndexToChanel>(2);
  // This is the value CrHub stores when the "r" box is ticked. On the other route it has no
  // effect, since the later steps read CrMemory instead.
  CrRoute->Data = MakeString("\r");
  LfRoute = Make<THIIndexToChanel>(2);
  CrMemory = Make<THIMemory>();
  EndingHub = Make<THIHub>(2);
  CrHub = Make<THIHub>(2);
  LfFormat = Make<THIFormatStr>(2);
  // The stored part comes first and the line feed after it: "\r" in memory gives "\r\n", cleared
  // memory gives "\n" alone.
  LfFormat->Mask = "%1\n";
  PlainEndingData = Make<THIDoData>();

  Ports->Inputs[0] = LinkTo<&THIControl::doEnabled>(SendButton);                     // 1
  SendButton->EventClick = LinkTo<&THIArrayEnum::doEnum>(LineEnum);                 // 2
  LineEnum->ArrayPoint = LinkTo<&THIMemo::GetLines>(TextMemo);                      // 3
  LineEnum->EventItem = LinkTo<&THIHub::doEvent>(LineHub);                          // 4
  SendKeyMask->EventKey = LinkTo<&THIArrayEnum::doEnum>(LineEnum);                  // 5
  TransmitFrame->EventKeyDown = LinkTo<&THIKeyMask::doKey>(SendKeyMask);            // 6
  EndingData->EventData = LinkTo<&THIEditMulti::RaiseOutput>(Ports, 0);             // 7
  // This read sets off the whole ending chain, so a box changed between two lines already counts
  // for the second one.
  EndingData->DataPoint = LinkTo<&THIEventFromData::GetData>(EndingSource);         // 8
  // The text has to leave before the ending; swapping the two outputs would put each line's ending
  // in front of it.
  LineHub->Outputs[0] = LinkTo<&THIEditMulti::RaiseOutput>(Ports, 0);               // 9
  LineHub->Outputs[1] = LinkTo<&THIDoData::doData>(EndingData);                     // 10
  EndingSource->EventData = LinkTo<&THIHub::doEvent>(EndingHub);                    // 11
  CrRoute->Outputs[0] = LinkTo<&THIIndexToChanel::doEvent>(LfRoute);                // 12
  CrRoute->Outputs[1] = LinkTo<&THIHub::doEvent>(CrHub);                            // 13
  CrRoute->IndexPoint = LinkTo<&THICheckBox::GetChecked>(CrBox);                    // 14
  LfRoute->Outputs[0] = LinkTo<&THIDoData::doData>(PlainEndingData);                // 15
  LfRoute->Outputs[1] = LinkTo<&THIFormatStr::doString>(LfFormat);                  // 16
  LfRoute->IndexPoint = LinkTo<&THICheckBox::GetChecked>(LfBox);                    // 17
  // Clearing must come before routing, or a "\r" kept from an earlier line would still be sent
  // after the "r" box is unticked.
  EndingHub->Outputs[0] = LinkTo<&THIMemory::doClear>(CrMemory);                    // 18
  EndingHub->Outputs[1] = LinkTo<&THIIndexToChanel::doEvent>(CrRoute);              // 19
  // The memory must be filled before LfRoute runs, because both of its branches read it.
  CrHub->Outputs[0] = LinkTo<&THIMemory::doValue>(CrMemory);                        // 20
  CrHub->Outputs[1] = LinkTo<&THIIndexToChanel::doEvent>(LfRoute);                  // 21
  LfFormat->EventFString = LinkTo<&THIEventFromData::doData>(EndingSource);         // 22
  LfFormat->ParameterPoints[0] = LinkTo<&THIMemory::Value>(CrMemory);               // 23
  // With "n" unticked the memory goes back as it is: "\r" if "r" is ticked, otherwise the cleared
  // value.
  PlainEndingData->EventData = LinkTo<&THIEventFromData::doData>(EndingSource);     // 24
  PlainEndingData->DataPoint = LinkTo<&THIMemory::Value>(CrMemory);                 // 25

  if (THIBoxLayout* layout = parentScheme->ChildLayout()) layout->Add(TransmitFrame);
  ui::EnableKeyboardNavigation(TransmitFrame->TopLevel()->Handle());
}
