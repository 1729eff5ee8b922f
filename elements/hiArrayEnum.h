#pragma once
#include "elements/link.h"

// Walks the array read through its data point, raising each item, then the end.
class THIArrayEnum {
 public:
  TLink ArrayPoint;
  TLink EventItem;
  TLink EndEnum;

  void doEnum(TData& value, uint16_t index);
};
