#pragma once
// Taking one parameter of an input operation: from its linked data point, else from the element's
// own setting when that is set (or the event carries nothing), else from the event's value, which is
// then consumed so that the next parameter comes from the next value of the chain.
#include <string>

#include "elements/link.h"

std::string TakeText(TData& event, const TLink& point, const std::string& setting);
int32_t TakeInteger(TData& event, const TLink& point, int32_t setting);
double TakeReal(TData& event, const TLink& point, double setting);
// No conversion: a non-stream answer gives no stream; a non-stream event value gives the setting and
// is not consumed.
TStream* TakeStream(TData& event, const TLink& point, TStream* setting);
// The whole event value with its chain; the event's value becomes null.
TData TakeValue(TData& event, const TLink& point, const TData& setting);
// Only the first value, cut from its chain; the event moves on to the next value.
TData TakeFirst(TData& event, const TLink& point, const TData& setting);
