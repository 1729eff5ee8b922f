#include "elements/hiMemory.h"

#include "elements/take.h"

THIMemory::THIMemory(const TData& defaultValue) : Default(defaultValue), stored_(defaultValue) {}

void THIMemory::doValue(TData& value, uint16_t) {
  // Only the first value is kept: the rest of a chain belongs to whoever made it.
  stored_ = TakeFirst(value, DataPoint, TData{});
  FireValue(EventData, stored_);
}

void THIMemory::doClear(TData&, uint16_t) {
  stored_ = Default;
  FireValue(EventData, stored_);
}

void THIMemory::Value(TData& answer, uint16_t) { answer = stored_; }
