#pragma once
#include "elements/control.h"

class Button : public Control {
 public:
  explicit Button(Control* parent) : Control(ui::Kind::Button, parent) {}
  Link OnClick;

 protected:
  void Click() override { FireNull(OnClick); }
};
