#pragma once
#include "elements/control.h"

class Panel : public Control {
 public:
  explicit Panel(Control* parent) : Control(ui::Kind::Panel, parent) {}
};
