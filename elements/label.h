/*
 * A label whose only own decision is its control kind.
 */
#pragma once
#include "elements/control_element.h"

class Label : public ControlElement {
 public:
  explicit Label(ControlElement* parent) : ControlElement(ui::Kind::Label, parent) {}
};
