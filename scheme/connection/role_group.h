#pragma once
// The role selector group "Роль": client or server, held for the controller panel to read.
#include "elements/container.h"
#include "elements/group_box.h"
#include "elements/radio_button.h"
#include "elements/store.h"
#include "elements/substitute.h"

constexpr int32_t RoleClient = 1;
constexpr int32_t RoleServer = 2;

class RoleGroup : public ChildScheme {
 public:
  RoleGroup(Container* container, Scheme* parentScheme, ControlElement* parentControl);

  GroupBox* RoleFrame;
  RadioButton* ClientRadio;
  RadioButton* ServerRadio;
  Store* RoleMemory;
  Substitute* ClientRoleValue;
  Substitute* ServerRoleValue;
};
