#pragma once
#include "elements/control.h"

class Label : public Control {
 public:
  explicit Label(Control* parent) : Control(ui::Kind::Label, parent) {}
};
