#include "elements/store.h"

#include "elements/take.h"

Store::Store(const Value& defaultValue) : Default(defaultValue), stored_(defaultValue) {}

void Store::Set(Value& value, uint16_t) {
  // Only the first value is kept: the rest of a chain belongs to whoever made it.
  stored_ = TakeFirst(value, DataPoint, Value{});
  FireValue(OnChange, stored_);
}

void Store::Reset(Value&, uint16_t) {
  stored_ = Default;
  FireValue(OnChange, stored_);
}

void Store::Get(Value& answer, uint16_t) { answer = stored_; }
