#include "elements/take.h"

namespace {

// Step 3 of taking a parameter: the event's value moves on to the next value of its chain.
void Consume(TData& event) {
  if (event.Next) {
    TData next = *event.Next;
    event = next;
  } else {
    event = TData{};
  }
}

// Step 1: a linked data point that answers something other than the no-link reply.
bool ReadPoint(const TLink& point, TData& answer) {
  if (!point.Linked()) return false;
  Query(point, answer);
  return answer.KindOf() != dtNoLink;
}

template <class T, class Convert>
T Take(TData& event, const TLink& point, const T& setting, bool settingSet, Convert convert) {
  TData answer;
  if (ReadPoint(point, answer)) return convert(answer);
  if (settingSet || event.IsNull()) return setting;
  T value = convert(event);
  Consume(event);
  return value;
}

}  // namespace

std::string TakeText(TData& event, const TLink& point, const std::string& setting) {
  return Take(event, point, setting, !setting.empty(), [](const TData& d) { return AsText(d); });
}

int32_t TakeInteger(TData& event, const TLink& point, int32_t setting) {
  return Take(event, point, setting, setting != 0, [](const TData& d) { return AsInteger(d); });
}

double TakeReal(TData& event, const TLink& point, double setting) {
  return Take(event, point, setting, setting != 0.0, [](const TData& d) { return AsReal(d); });
}

TStream* TakeStream(TData& event, const TLink& point, TStream* setting) {
  TData answer;
  if (ReadPoint(point, answer)) return AsStream(answer);
  if (setting || event.KindOf() != dtStream) return setting;
  TStream* value = AsStream(event);
  Consume(event);
  return value;
}

TData TakeValue(TData& event, const TLink& point, const TData& setting) {
  TData answer;
  if (ReadPoint(point, answer)) return answer;
  if (!setting.IsNull() || event.IsNull()) return setting;
  TData value = event;
  event = TData{};
  return value;
}

TData TakeFirst(TData& event, const TLink& point, const TData& setting) {
  TData answer;
  if (ReadPoint(point, answer)) {
    answer.Next = nullptr;
    return answer;
  }
  if (!setting.IsNull() || event.IsNull()) return setting;
  TData value = event;
  value.Next = nullptr;
  Consume(event);
  return value;
}
