#pragma once
#include "elements/link.h"

// Walks the array read through its data point, raising each item, then the end.
class ForEach {
 public:
  Link ArrayPoint;
  Link OnItem;
  Link OnDone;

  void Run(Value& value, uint16_t index);
};
