/*
 * A check box whose current state lives in the native control; clicks and reads ask it afresh.
 */
#pragma once
#include "elements/control.h"

class THICheckBox : public THIControl {
 public:
  explicit THICheckBox(THIControl* parent) : THIControl(ui::Kind::CheckBox, parent) {}
  // Initial state, copied to the control in Initialized; a click leaves it unchanged.
  bool Checked = false;
  TLink EventClick;

  // Answers integer 1 when checked, 0 when not.
  void GetChecked(TData& answer, uint16_t) { answer = MakeInteger(ui::Checked(Handle()) ? 1 : 0); }

 protected:
  void Initialized() override { ui::SetChecked(Handle(), Checked); }
  void Click() override { FireInteger(EventClick, ui::Checked(Handle()) ? 1 : 0); }
};
