#pragma once
// A list handed out by a data point as an array value; it belongs to the element that made it.
#include <cstdint>
#include <functional>

#include "elements/data.h"

struct TValueArray {
  std::function<void(const TData& index, const TData& value)> SetItem = [](const TData&, const TData&) {};
  // Reads the item at AsIndex(index) into `value`; false (and a null value) when there is none.
  std::function<bool(const TData& index, TData& value)> GetItem;
  std::function<int32_t()> ItemCount;
  std::function<void(const TData& value)> AddItem = [](const TData&) {};
};

struct TLink;
// Reads the array through `point` and calls `item` with index 0, 1, ... until GetItem answers false;
// answers whether an array was read.
bool EnumerateArray(const TLink& point, const std::function<void(TData& item)>& item);
