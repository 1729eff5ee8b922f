#pragma once
#include "elements/control.h"

// Reports every key pressed on a control inside it before that control handles the key.
class GroupBox : public Control {
 public:
  explicit GroupBox(Control* parent) : Control(ui::Kind::GroupBox, parent) {}
  Link OnKeyDown;

 protected:
  void KeyDown(int vk) override { FireInteger(OnKeyDown, vk); }
};
