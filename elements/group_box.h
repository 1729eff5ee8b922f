#pragma once
#include "elements/control_element.h"

// Reports every key pressed on a control inside it before that control handles the key.
class GroupBox : public ControlElement {
 public:
  explicit GroupBox(ControlElement* parent) : ControlElement(ui::Kind::GroupBox, parent) {}
  Link OnKeyDown;

 protected:
  void KeyDown(int vk) override { FireInteger(OnKeyDown, vk); }
};
