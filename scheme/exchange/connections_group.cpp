/*
 * Builds a memo that is driven from outside through three event inputs: one adds a line, one
 * empties it and one shows or hides the whole box. No output is raised, so the list is only as
 * current as the events sent to it.
 */
#include "scheme/exchange/connections_group.h"

#include "elements/box_layout.h"

ConnectionsGroup::ConnectionsGroup(Container* container, Scheme* parentScheme, ControlElement* parentControl) {
  ConnectionsFrame = Make<GroupBox>(parentControl);
  ConnectionsFrame->Caption = "\xD1\xEE\xE5\xE4\xE8\xED\xE5\xED\xE8\xFF";  // Соединения
  ConnectionsFrame->Place(428, 1, 165, 178);
  ConnectionsFrame->Align = Alignment::Left;
  // Hidden until an event on input 2 shows it.
  ConnectionsFrame->Visible = false;
  ConnectionsFrame->Ctl3D = ui::Ctl3dFlat;
  ConnectionsFrame->Init();
  Frame = ConnectionsFrame;

  Ports = Make<PortBlock>(container, this, 3, 0);

  ConnectionsMemo = Make<Memo>(ConnectionsFrame);
  ConnectionsMemo->Place(47, 55, 61, 47);
  ConnectionsMemo->Align = Alignment::Client;
  ConnectionsMemo->Ctl3D = ui::Ctl3dSunken;
  ConnectionsMemo->EdgeStyle = ui::EdgeStatic;
  ConnectionsMemo->ReadOnly = true;
  ConnectionsMemo->Init();

  Ports->Inputs[0] = LinkTo<&Memo::Add>(ConnectionsMemo);                    // 1
  Ports->Inputs[1] = LinkTo<&Memo::Clear>(ConnectionsMemo);                  // 2
  Ports->Inputs[2] = LinkTo<&ControlElement::SetVisible>(ConnectionsFrame);  // 3

  // Without a parent layout the box is simply not added to one.
  if (BoxLayout* layout = parentScheme->ChildLayout()) layout->Add(ConnectionsFrame);
  ui::EnableKeyboardNavigation(ConnectionsFrame->TopLevel()->Handle());
}
