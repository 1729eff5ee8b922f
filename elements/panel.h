/*
 * A panel control; everything beyond its kind comes from the base.
 */
#pragma once
#include "elements/control_element.h"

class Panel : public ControlElement {
 public:
  explicit Panel(ControlElement* parent) : ControlElement(ui::Kind::Panel, parent) {}
};
