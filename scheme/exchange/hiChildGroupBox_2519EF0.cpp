/*
 * Builds the box that shows incoming data: an event on the single input goes straight to the log,
 * and a double click on the log empties it.
 */
#include "scheme/exchange/hiChildGroupBox_2519EF0.h"

#include "elements/box_layout.h"

TClassChildGroupBox_2519EF0::TClassChildGroupBox_2519EF0(THIMultiElement* container, TScheme* parentScheme,
                                                         THIControl* parentControl) {
  ReceptionFrame = Make<THIGroupBox>(parentControl);
  ReceptionFrame->Caption = "\xCF\xF0\xE8\xB8\xEC";  // Приём
  ReceptionFrame->Place(0, 231, 594, 140);
  // The exchange panel asks for a height of 40, so the two add up to 100.
  ReceptionFrame->LayoutWidth = 100, ReceptionFrame->LayoutHeight = 60;
  ReceptionFrame->Ctl3D = 1;
  ReceptionFrame->Init();
  Frame = ReceptionFrame;

  Ports = Make<THIEditMulti>(container, this, 1, 0);

  Log = Make<THIRichEdit>(ReceptionFrame);
  // Leaves 2 units at the sides and bottom: 2 + 590 + 2 = 594 and 15 + 123 + 2 = 140.
  Log->Place(2, 15, 590, 123);
  Log->Align = alClient;
  Log->Ctl3D = 0;
  Log->EdgeStyle = 2;
  Log->Font.Charset = 204;  // Cyrillic
  Log->Init();

  Ports->Inputs[0] = LinkTo<&THIRichEdit::doAdd>(Log);
  Log->EventDblClick = LinkTo<&THIRichEdit::doClear>(Log);

  if (THIBoxLayout* layout = parentScheme->ChildLayout()) layout->Add(ReceptionFrame);
  ui::EnableKeyboardNavigation(ReceptionFrame->TopLevel()->Handle());
}
