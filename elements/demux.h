#pragma once
#include <vector>

#include "elements/link.h"

// Raises the output whose number its index data point gives, with its own value or the incoming one.
class Demux {
 public:
  explicit Demux(size_t outputs) : Outputs(outputs) {}
  Value Data;
  Link IndexPoint;
  std::vector<Link> Outputs;

  void Route(Value& value, uint16_t index);
};
