#include "elements/take.h"

namespace {

// Step 3 of taking a parameter: the event's value moves on to `next`, the next value of its chain.
void MoveOn(Value& event, const Value* next) {
  if (next) {
    event = *next;  // a record of its own, never the event itself
  } else {
    SetNull(event);
  }
}

void Consume(Value& event) { MoveOn(event, event.Next); }

// Step 1: a linked data point that answers something other than the no-link reply.
bool ReadPoint(const Link& point, Value& answer) {
  if (!point.Linked()) return false;
  Query(point, answer);
  return answer.KindOf() != KindNoLink;
}

// The callers treat zero or empty text as unset. With event 7, a setting of 3 gives 3 and keeps
// the event, while a setting of 0 gives 7 and consumes it.
template <class T, class Convert>
T Take(Value& event, const Link& point, const T& setting, bool settingSet, Convert convert) {
  Value answer;
  if (ReadPoint(point, answer)) return convert(answer);
  if (settingSet || event.IsNull()) return setting;
  T value = convert(event);
  Consume(event);
  return value;
}

}  // namespace

std::string TakeText(Value& event, const Link& point, const std::string& setting) {
  // What is read is given up right afterwards (a read's answer, or the event's value, consumed then):
  // a string is moved, not copied.
  return Take(event, point, setting, !setting.empty(),
              [](Value& read) { return read.KindOf() == KindString ? std::move(read.StrValue) : AsText(read); });
}

int32_t TakeInteger(Value& event, const Link& point, int32_t setting) {
  return Take(event, point, setting, setting != 0, [](Value& read) { return AsInteger(read); });
}

double TakeReal(Value& event, const Link& point, double setting) {
  return Take(event, point, setting, setting != 0.0, [](Value& read) { return AsReal(read); });
}

Stream* TakeStream(Value& event, const Link& point, Stream* setting) {
  Value answer;
  if (ReadPoint(point, answer)) return AsStream(answer);
  if (setting || event.KindOf() != KindStream) return setting;
  Stream* value = AsStream(event);
  Consume(event);
  return value;
}

Value TakeValue(Value& event, const Link& point, const Value& setting) {
  Value answer;
  if (ReadPoint(point, answer)) return answer;
  if (!setting.IsNull() || event.IsNull()) return setting;
  Value value = std::move(event);
  SetNull(event);
  return value;
}

Value TakeFirst(Value& event, const Link& point, const Value& setting) {
  Value answer;
  if (ReadPoint(point, answer)) {
    answer.Next = nullptr;
    return answer;
  }
  if (!setting.IsNull() || event.IsNull()) return setting;
  const Value* next = event.Next;
  Value value = std::move(event);
  value.Next = nullptr;
  MoveOn(event, next);
  return value;
}
