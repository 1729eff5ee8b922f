/*
 * Builds the box for received data, with one input that appends to the log and no output. The log
 * keeps its text until a double click clears it.
 */
#include "scheme/exchange/reception_group.h"

#include "elements/box_layout.h"

ReceptionGroup::ReceptionGroup(Container* container, Scheme* parentScheme, ControlElement* parentControl) {
  ReceptionFrame = Make<GroupBox>(parentControl);
  ReceptionFrame->Caption = "\xCF\xF0\xE8\xB8\xEC";  // Приём
  ReceptionFrame->Place(0, 231, 594, 140);
  // Together with the exchange panel's height of 40 this makes 100.
  ReceptionFrame->LayoutWidth = 100, ReceptionFrame->LayoutHeight = 60;
  ReceptionFrame->Ctl3D = ui::Ctl3dFlat;
  ReceptionFrame->Init();
  Frame = ReceptionFrame;

  Ports = Make<PortBlock>(container, this, 1, 0);

  Log = Make<RichEdit>(ReceptionFrame);
  Log->Place(2, 15, 590, 123);
  Log->Align = Alignment::Client;
  Log->Ctl3D = ui::Ctl3dSunken;
  Log->EdgeStyle = ui::EdgeStatic;
  Log->Font.Charset = ui::CharsetCyrillic;
  Log->Init();

  Ports->Inputs[0] = LinkTo<&RichEdit::Add>(Log);
  // The log is both source and target of this link, so clearing needs no port and the parent is
  // not told.
  Log->OnDoubleClick = LinkTo<&RichEdit::Clear>(Log);

  if (BoxLayout* layout = parentScheme->ChildLayout()) layout->Add(ReceptionFrame);
  ui::EnableKeyboardNavigation(ReceptionFrame->TopLevel()->Handle());
}
