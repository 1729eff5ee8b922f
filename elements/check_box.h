/*
 * Checked is just the starting state, copied to the native control during Init; afterwards both
 * the getter and the click event read the live state from that control.
 */
#pragma once
#include "elements/control_element.h"

class CheckBox : public ControlElement {
 public:
  explicit CheckBox(ControlElement* parent) : ControlElement(ui::Kind::CheckBox, parent) {}
  bool Checked = false;
  Link OnClick;

  // Answers integer 1 when checked, 0 when not.
  void GetChecked(Value& answer, uint16_t) { answer = MakeInteger(ui::Checked(Handle()) ? 1 : 0); }

 protected:
  void Initialized() override { ui::SetChecked(Handle(), Checked); }
  void Click() override { FireInteger(OnClick, ui::Checked(Handle()) ? 1 : 0); }
};
