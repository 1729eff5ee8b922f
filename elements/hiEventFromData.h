#pragma once
#include "elements/link.h"

// A read of its value first raises its output, then answers the value stored last.
class THIEventFromData {
 public:
  TLink EventData;

  void doData(TData& value, uint16_t index);
  void GetData(TData& answer, uint16_t index);

 private:
  TData stored_;
};
