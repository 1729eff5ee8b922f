/*
 * A label control that adds no events or settings to its base.
 */
#pragma once
#include "elements/control.h"

class THILabel : public THIControl {
 public:
  explicit THILabel(THIControl* parent) : THIControl(ui::Kind::Label, parent) {}
};
