#pragma once
#include "elements/link.h"

// Drops the incoming value and raises its output with the value read through its data point, or
// else with its own value.
class THIDoData {
 public:
  TData Data;
  TLink DataPoint;
  TLink EventData;

  void doData(TData& value, uint16_t index);
};
