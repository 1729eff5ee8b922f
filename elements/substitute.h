#pragma once
#include "elements/link.h"

// Drops the incoming value and raises its output with the value read through its data point, or
// else with its own value.
class Substitute {
 public:
  Value Data;
  Link DataPoint;
  Link OnResult;

  void Run(Value& value, uint16_t index);
};
