/*
 * A panel control that relies on its base for all behaviour.
 */
#pragma once
#include "elements/control.h"

class THIPanel : public THIControl {
 public:
  explicit THIPanel(THIControl* parent) : THIControl(ui::Kind::Panel, parent) {}
};
