#pragma once
// A list handed out by a data point as an array value; it belongs to the element that made it.
#include <cstdint>
#include <functional>

#include "elements/value.h"

struct ValueArray {
  std::function<void(const Value& index, const Value& value)> SetItem = [](const Value&, const Value&) {};
  // Reads the item at AsIndex(index) into `value`; false (and a null value) when there is none.
  std::function<bool(const Value& index, Value& value)> GetItem;
  std::function<int32_t()> ItemCount;
  std::function<void(const Value& value)> AddItem = [](const Value&) {};
};

struct Link;
// Reads the array through `point` and calls `item` with index 0, 1, ... until GetItem answers false;
// answers whether an array was read.
bool EnumerateArray(const Link& point, const std::function<void(Value& item)>& item);
