#pragma once
// A child scheme's ports seen from inside: what inner elements fire out and read in through.
#include <cstdint>
#include <vector>

#include "elements/link.h"

class ChildScheme;
class Container;

class PortBlock {
 public:
  PortBlock(::Container* container, ChildScheme* owner, size_t inputs, size_t dataOutputs);

  ::Container* Container;
  ChildScheme* Owner;
  std::vector<Link> Inputs;
  std::vector<Link> DataOutputs;

  void RaiseOutput(Value& value, uint16_t index);     // fires the container's output
  void ReadDataInput(Value& answer, uint16_t index);  // reads the container's data input
};
