#pragma once
#include "elements/link.h"

// Keeps one value; answers it to reads.
class Store {
 public:
  explicit Store(const Value& defaultValue = Value{});
  Value Default;
  Link DataPoint;
  Link OnChange;  // raised with the new value after every change

  void Set(Value& value, uint16_t index);
  void Reset(Value& value, uint16_t index);
  void Get(Value& answer, uint16_t index);

 private:
  Value stored_;
};
