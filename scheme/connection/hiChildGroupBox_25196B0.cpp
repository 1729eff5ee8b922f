/*
 * Builds a group of two radio buttons and keeps the role they stand for. A click runs that
 * button's THIDoData, which puts 1 for client or 2 for server into RoleMemory. Nothing is
 * announced on a change: the role is read from data output 0 when wanted, and input 0 enables or
 * disables the frame.
 */
#include "scheme/connection/hiChildGroupBox_25196B0.h"

#include "elements/box_layout.h"

TClassChildGroupBox_25196B0::TClassChildGroupBox_25196B0(THIMultiElement* container, TScheme* parentScheme,
                                                         THIControl* parentControl) {
  RoleFrame = Make<THIGroupBox>(parentControl);
  // Captions are Windows-1251 bytes, written as escapes so that the encoding of the source does
  // not matter.
  RoleFrame->Caption = "\xD0\xEE\xEB\xFC";  // Роль
  RoleFrame->Place(1, 1, 72, 49);
  RoleFrame->Ctl3D = 1;
  RoleFrame->LayoutWidth = 0, RoleFrame->LayoutHeight = 100;
  RoleFrame->Init();
  Frame = RoleFrame;

  Ports = Make<THIEditMulti>(container, this, 1, 1);

  ClientRadio = Make<THIRadioButton>(RoleFrame);
  ClientRadio->Place(10, 15, 55, 15);
  ClientRadio->Caption = "\xCA\xEB\xE8\xE5\xED\xF2";  // Клиент
  ClientRadio->Ctl3D = 1;
  // Has to agree with the first value of RoleMemory below, or the role read before any click would
  // differ from the one shown.
  ClientRadio->Selected = true;
  ClientRadio->Init();

  ServerRadio = Make<THIRadioButton>(RoleFrame);
  ServerRadio->Place(10, 30, 55, 15);
  ServerRadio->Caption = "\xD1\xE5\xF0\xE2\xE5\xF0";  // Сервер
  ServerRadio->Ctl3D = 1;
  ServerRadio->Init();

  RoleMemory = Make<THIMemory>(MakeInteger(RoleClient));
  ClientRoleValue = Make<THIDoData>();
  ClientRoleValue->Data = MakeInteger(RoleClient);
  ServerRoleValue = Make<THIDoData>();
  ServerRoleValue->Data = MakeInteger(RoleServer);

  Ports->Inputs[0] = LinkTo<&THIControl::doEnabled>(RoleFrame);                    // 1
  Ports->DataOutputs[0] = LinkTo<&THIMemory::Value>(RoleMemory);                  // 2
  ClientRadio->EventClick = LinkTo<&THIDoData::doData>(ClientRoleValue);           // 3
  ServerRadio->EventClick = LinkTo<&THIDoData::doData>(ServerRoleValue);           // 4
  ClientRoleValue->EventData = LinkTo<&THIMemory::doValue>(RoleMemory);            // 5
  ServerRoleValue->EventData = LinkTo<&THIMemory::doValue>(RoleMemory);            // 6

  if (THIBoxLayout* layout = parentScheme->ChildLayout()) layout->Add(RoleFrame);
  ui::EnableKeyboardNavigation(RoleFrame->TopLevel()->Handle());
}
