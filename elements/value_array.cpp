/*
 * Walks an array by asking for items until one is missing, without using ItemCount. An empty array
 * still answers true.
 */
#include "elements/value_array.h"

#include "elements/link.h"

bool EnumerateArray(const Link& point, const std::function<void(Value& item)>& item) {
  Value answer;
  Query(point, answer);
  ValueArray* array = AsArray(answer);
  if (!array) return false;
  for (int32_t i = 0;; ++i) {
    // A fresh record for each item, so a receiver's changes do not carry over.
    Value value;
    if (!array->GetItem(MakeInteger(i), value)) break;
    item(value);
  }
  return true;
}
