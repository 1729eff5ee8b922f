/*
 * Raises the end output only when EnumerateArray returns true.
 */
#include "elements/hiArrayEnum.h"

#include "elements/value_array.h"

void THIArrayEnum::doEnum(TData&, uint16_t) {
  if (EnumerateArray(ArrayPoint, [this](TData& item) { Fire(EventItem, item); })) FireNull(EndEnum);
}
