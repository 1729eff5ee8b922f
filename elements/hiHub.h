#pragma once
#include <vector>

#include "elements/link.h"

// Raises its outputs in index order, each with a copy of the incoming value; any input does the same.
class THIHub {
 public:
  explicit THIHub(size_t outputs) : Outputs(outputs) {}
  std::vector<TLink> Outputs;

  void doEvent(TData& value, uint16_t index);
};
