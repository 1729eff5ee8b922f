/*
 * Builds the client list box, whose memo cannot be edited by the user and changes through events
 * on the ports. Input 0 appends, input 1 empties the memo and input 2 switches the visibility of
 * the whole frame, memo included. The box sends nothing back to its parent.
 */
#include "scheme/exchange/hiChildGroupBox_2519E40.h"

#include "elements/box_layout.h"

TClassChildGroupBox_2519E40::TClassChildGroupBox_2519E40(THIMultiElement* container, TScheme* parentScheme,
                                                         THIControl* parentControl) {
  ConnectionsFrame = Make<THIGroupBox>(parentControl);
  ConnectionsFrame->Caption = "\xD1\xEE\xE5\xE4\xE8\xED\xE5\xED\xE8\xFF";  // Соединения
  // The width of 165 fits the space left of the transmission group, which is placed from 166 on.
  ConnectionsFrame->Place(428, 1, 165, 178);
  ConnectionsFrame->Align = alLeft;
  // The list stays out of sight until the parent sends a visible state to input 2.
  ConnectionsFrame->Visible = false;
  ConnectionsFrame->Ctl3D = 1;
  ConnectionsFrame->Init();
  Frame = ConnectionsFrame;

  Ports = Make<THIEditMulti>(container, this, 3, 0);

  ConnectionsMemo = Make<THIMemo>(ConnectionsFrame);
  ConnectionsMemo->Place(47, 55, 61, 47);
  ConnectionsMemo->Align = alClient;
  ConnectionsMemo->Ctl3D = 0;
  ConnectionsMemo->EdgeStyle = 2;
  ConnectionsMemo->ReadOnly = true;
  ConnectionsMemo->Init();

  Ports->Inputs[0] = LinkTo<&THIMemo::doAdd>(ConnectionsMemo);              // 1
  Ports->Inputs[1] = LinkTo<&THIMemo::doClear>(ConnectionsMemo);            // 2
  Ports->Inputs[2] = LinkTo<&THIControl::doVisible>(ConnectionsFrame);      // 3

  if (THIBoxLayout* layout = parentScheme->ChildLayout()) layout->Add(ConnectionsFrame);
  ui::EnableKeyboardNavigation(ConnectionsFrame->TopLevel()->Handle());
}
