#pragma once
// Base of every child scheme: its panel or group box and its port block.
#include "elements/scheme.h"

class ControlElement;
class PortBlock;

class ChildScheme : public Scheme {
 public:
  ControlElement* Frame = nullptr;
  PortBlock* Ports = nullptr;
};
