/*
 * Builds the client and server radio buttons and remembers which role was chosen. A click goes
 * through the button's Substitute, which swaps the event's data for 1 or 2, into RoleMemory. The
 * controller panel reads the value through data output 0 and locks the group through input 0 while
 * connected.
 */
#include "scheme/connection/role_group.h"

#include "elements/box_layout.h"

RoleGroup::RoleGroup(Container* container, Scheme* parentScheme, ControlElement* parentControl) {
  RoleFrame = Make<GroupBox>(parentControl);
  // The bytes are Windows-1251, as in the two captions below.
  RoleFrame->Caption = "\xD0\xEE\xEB\xFC";  // Роль
  RoleFrame->Place(1, 1, 72, 49);
  RoleFrame->Ctl3D = ui::Ctl3dFlat;
  RoleFrame->LayoutWidth = 0, RoleFrame->LayoutHeight = 100;
  RoleFrame->Init();
  Frame = RoleFrame;

  Ports = Make<PortBlock>(container, this, 1, 1);

  ClientRadio = Make<RadioButton>(RoleFrame);
  ClientRadio->Place(10, 15, 55, 15);
  ClientRadio->Caption = "\xCA\xEB\xE8\xE5\xED\xF2";  // Клиент
  ClientRadio->Ctl3D = ui::Ctl3dFlat;
  ClientRadio->Selected = true;
  ClientRadio->Init();

  ServerRadio = Make<RadioButton>(RoleFrame);
  ServerRadio->Place(10, 30, 55, 15);
  ServerRadio->Caption = "\xD1\xE5\xF0\xE2\xE5\xF0";  // Сервер
  ServerRadio->Ctl3D = ui::Ctl3dFlat;
  ServerRadio->Init();

  // Starts as the client to match the button selected above; change both together, or the panel
  // would act on a role the user does not see.
  RoleMemory = Make<Store>(MakeInteger(RoleClient));
  ClientRoleValue = Make<Substitute>();
  ClientRoleValue->Data = MakeInteger(RoleClient);
  ServerRoleValue = Make<Substitute>();
  ServerRoleValue->Data = MakeInteger(RoleServer);

  // Acts on the frame that holds both buttons, so one link covers the group.
  Ports->Inputs[0] = LinkTo<&ControlElement::SetEnabled>(RoleFrame);  // 1
  Ports->DataOutputs[0] = LinkTo<&Store::Get>(RoleMemory);            // 2
  ClientRadio->OnClick = LinkTo<&Substitute::Run>(ClientRoleValue);   // 3
  ServerRadio->OnClick = LinkTo<&Substitute::Run>(ServerRoleValue);   // 4
  ClientRoleValue->OnResult = LinkTo<&Store::Set>(RoleMemory);        // 5
  ServerRoleValue->OnResult = LinkTo<&Store::Set>(RoleMemory);        // 6

  if (BoxLayout* layout = parentScheme->ChildLayout()) layout->Add(RoleFrame);
  ui::EnableKeyboardNavigation(RoleFrame->TopLevel()->Handle());
}
