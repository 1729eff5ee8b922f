#pragma once
#include "elements/control.h"

// Reports every key pressed on a control inside it before that control handles the key.
class THIGroupBox : public THIControl {
 public:
  explicit THIGroupBox(THIControl* parent) : THIControl(ui::Kind::GroupBox, parent) {}
  TLink EventKeyDown;

 protected:
  void KeyDown(int vk) override { FireInteger(EventKeyDown, vk); }
};
