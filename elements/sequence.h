#pragma once
#include <vector>

#include "elements/link.h"

// Raises its outputs in index order, each with a copy of the incoming value; any input does the same.
class Sequence {
 public:
  explicit Sequence(size_t outputs) : Outputs(outputs) {}
  std::vector<Link> Outputs;

  void Run(Value& value, uint16_t index);
};
