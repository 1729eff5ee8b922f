#pragma once
// Taking one parameter of an input operation: from its linked data point, else from the element's
// own setting when that is set (or the event carries nothing), else from the event's value, which is
// then consumed so that the next parameter comes from the next value of the chain.
#include <string>

#include "elements/link.h"

std::string TakeText(Value& event, const Link& point, const std::string& setting);
int32_t TakeInteger(Value& event, const Link& point, int32_t setting);
double TakeReal(Value& event, const Link& point, double setting);
// No conversion: a non-stream answer gives no stream; a non-stream event value gives the setting and
// is not consumed.
Stream* TakeStream(Value& event, const Link& point, Stream* setting);
// The whole event value with its chain; the event's value becomes null.
Value TakeValue(Value& event, const Link& point, const Value& setting);
// Only the first value, cut from its chain; the event moves on to the next value.
Value TakeFirst(Value& event, const Link& point, const Value& setting);
