#pragma once
// Base of every child scheme: its panel or group box and its port block.
#include "elements/scheme.h"

class Control;
class PortBlock;

class ChildScheme : public Scheme {
 public:
  Control* Frame = nullptr;
  PortBlock* Ports = nullptr;
};
