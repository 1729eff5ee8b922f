/*
 * Fires OnItem for the enumerated items, then OnDone if the enumeration answers true.
 */
#include "elements/for_each.h"

#include "elements/value_array.h"

void ForEach::Run(Value&, uint16_t) {
  if (EnumerateArray(ArrayPoint, [this](Value& item) { Fire(OnItem, item); })) FireNull(OnDone);
}
