/*
 * A button that turns each click into an event carrying no data.
 */
#pragma once
#include "elements/control.h"

class THIButton : public THIControl {
 public:
  explicit THIButton(THIControl* parent) : THIControl(ui::Kind::Button, parent) {}
  TLink EventClick;

 protected:
  void Click() override { FireNull(EventClick); }
};
