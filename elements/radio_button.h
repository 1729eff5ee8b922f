#pragma once
#include "elements/control_element.h"

// Radio buttons of one parent form one group; a click is raised also on the selected one.
class RadioButton : public ControlElement {
 public:
  explicit RadioButton(ControlElement* parent) : ControlElement(ui::Kind::RadioButton, parent) {}
  bool Selected = false;
  Link OnClick;

 protected:
  void Initialized() override { ui::SetChecked(Handle(), Selected); }
  void Click() override { FireNull(OnClick); }
};
