#pragma once
#include "elements/link.h"

// A read of its value first raises its output, then answers the value stored last.
class ReadNotifier {
 public:
  Link OnRead;

  void Set(Value& value, uint16_t index);
  void Get(Value& answer, uint16_t index);

 private:
  Value stored_;
};
