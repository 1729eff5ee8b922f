#pragma once
#include "elements/link.h"

// Keeps one value; answers it to reads.
class THIMemory {
 public:
  explicit THIMemory(const TData& defaultValue = TData{});
  TData Default;
  TLink DataPoint;
  TLink EventData;  // raised with the new value after every change

  void doValue(TData& value, uint16_t index);
  void doClear(TData& value, uint16_t index);
  void Value(TData& answer, uint16_t index);

 private:
  TData stored_;
};
