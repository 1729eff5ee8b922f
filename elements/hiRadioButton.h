#pragma once
#include "elements/control.h"

// Radio buttons of one parent form one group; a click is raised also on the selected one.
class THIRadioButton : public THIControl {
 public:
  explicit THIRadioButton(THIControl* parent) : THIControl(ui::Kind::RadioButton, parent) {}
  bool Selected = false;
  TLink EventClick;

 protected:
  void Initialized() override { ui::SetChecked(Handle(), Selected); }
  void Click() override { FireNull(EventClick); }
};
