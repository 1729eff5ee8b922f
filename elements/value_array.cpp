#include "elements/value_array.h"

#include "elements/link.h"

bool EnumerateArray(const TLink& point, const std::function<void(TData& item)>& item) {
  TData answer;
  Query(point, answer);
  TValueArray* array = AsArray(answer);
  if (!array) return false;
  for (int32_t i = 0;; ++i) {
    TData value;
    if (!array->GetItem(MakeInteger(i), value)) break;
    item(value);
  }
  return true;
}
