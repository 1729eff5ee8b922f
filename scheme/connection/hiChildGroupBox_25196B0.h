#pragma once
// The role selector group "Роль": client or server, held for the controller panel to read.
#include "elements/hiDoData.h"
#include "elements/hiGroupBox.h"
#include "elements/hiMemory.h"
#include "elements/hiRadioButton.h"
#include "elements/multi.h"

constexpr int32_t RoleClient = 1;
constexpr int32_t RoleServer = 2;

class TClassChildGroupBox_25196B0 : public TClassMultiBase {
 public:
  TClassChildGroupBox_25196B0(THIMultiElement* container, TScheme* parentScheme, THIControl* parentControl);

  THIGroupBox* RoleFrame;
  THIRadioButton* ClientRadio;
  THIRadioButton* ServerRadio;
  THIMemory* RoleMemory;
  THIDoData* ClientRoleValue;
  THIDoData* ServerRoleValue;
};
