/*
 * Turns the control's Click callback into an OnClick event that carries no data.
 */
#pragma once
#include "elements/control_element.h"

class Button : public ControlElement {
 public:
  explicit Button(ControlElement* parent) : ControlElement(ui::Kind::Button, parent) {}
  Link OnClick;

 protected:
  void Click() override { FireNull(OnClick); }
};
