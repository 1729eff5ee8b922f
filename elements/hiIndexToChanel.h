#pragma once
#include <vector>

#include "elements/link.h"

// Raises the output whose number its index data point gives, with its own value or the incoming one.
class THIIndexToChanel {
 public:
  explicit THIIndexToChanel(size_t outputs) : Outputs(outputs) {}
  TData Data;
  TLink IndexPoint;
  std::vector<TLink> Outputs;

  void doEvent(TData& value, uint16_t index);
};
