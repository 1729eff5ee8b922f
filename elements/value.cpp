#include "elements/value.h"

#include <charconv>
#include <cmath>

Value MakeNull() { return Value{}; }

Value MakeInteger(int32_t n) {
  Value d;
  d.Kind = dtInteger;
  d.IntValue = n;
  return d;
}

Value MakeString(std::string s) {
  Value d;
  d.Kind = dtString;
  d.StrValue = std::move(s);
  return d;
}

Value MakeReal(double x) {
  Value d;
  d.Kind = dtReal;
  d.RealValue = x;
  return d;
}

Value MakeStream(Stream* stream) {
  Value d;
  d.Kind = dtStream;
  d.RefValue = stream;
  return d;
}

Value MakeArray(ValueArray* array) {
  Value d;
  d.Kind = dtArray;
  d.RefValue = array;
  return d;
}

Value MakeNoLink() {
  Value d;
  d.Kind = dtNoLink;
  return d;
}

int32_t ParseInteger(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  uint32_t value = 0;  // unsigned arithmetic wraps at 32 bits without undefined behaviour
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + uint32_t(text[i] - '0');
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

int32_t RoundToInteger(double x) {
  if (!std::isfinite(x)) return 0;
  double r = std::nearbyint(x);  // the default rounding mode sends halves to even
  double wrapped = std::fmod(r, 4294967296.0);
  if (wrapped < 0) wrapped += 4294967296.0;
  return static_cast<int32_t>(static_cast<uint32_t>(wrapped));
}

static double ParseReal(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  bool negative = false;
  if (first != last && (*first == '+' || *first == '-')) {
    negative = *first == '-';
    ++first;
  }
  // from_chars takes a sign of its own and the words inf and nan, none of which is a decimal number.
  if (first == last || !((*first >= '0' && *first <= '9') || *first == '.')) return 0.0;
  double value = 0.0;
  // from_chars ignores the locale, which the toolkit may have set from the environment.
  auto result = std::from_chars(first, last, value, std::chars_format::fixed | std::chars_format::scientific);
  if (result.ec == std::errc::invalid_argument) return 0.0;
  return negative ? -value : value;
}

static std::string RealText(double x) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, result.ptr);
}

std::string AsText(const Value& d) {
  switch (d.KindOf()) {
    case dtInteger: return std::to_string(d.IntValue);
    case dtString: return d.StrValue;
    case dtReal: return RealText(d.RealValue);
    default: return std::string();
  }
}

int32_t AsInteger(const Value& d) {
  switch (d.KindOf()) {
    case dtInteger: return d.IntValue;
    case dtString: return ParseInteger(d.StrValue);
    case dtReal: return RoundToInteger(d.RealValue);
    default: return 0;
  }
}

double AsReal(const Value& d) {
  switch (d.KindOf()) {
    case dtInteger: return d.IntValue;
    case dtString: return ParseReal(d.StrValue);
    case dtReal: return d.RealValue;
    default: return 0.0;
  }
}

int32_t AsIndex(const Value& d) {
  switch (d.KindOf()) {
    case dtInteger: return d.IntValue;
    case dtString: {
      if (d.StrValue.empty()) return -1;
      int32_t n = ParseInteger(d.StrValue);
      return (n != 0 || d.StrValue[0] == '0') ? n : -1;
    }
    case dtReal: return RoundToInteger(d.RealValue);
    default: return -1;
  }
}

bool AsTruth(const Value& d) { return !(d.KindOf() == dtInteger && d.IntValue == 0); }

Stream* AsStream(const Value& d) {
  return d.KindOf() == dtStream ? static_cast<Stream*>(d.RefValue) : nullptr;
}

ValueArray* AsArray(const Value& d) {
  return d.KindOf() == dtArray ? static_cast<ValueArray*>(d.RefValue) : nullptr;
}

static Value CopyValue(const Value& d) {
  Value copy = d;
  copy.Kind = d.KindOf();
  copy.Forward = nullptr;
  copy.Next = nullptr;
  return copy;
}

Value* AppendChain(Value& value, const Value& tail) {
  const Value* source = &tail;
  Value* anchor;
  if (value.IsNull()) {
    if (source->IsNull()) return &value;
    Value* keepNext = value.Next;
    value = CopyValue(*source);
    value.Next = keepNext;
    source = source->Next;
  }
  anchor = &value;
  while (anchor->Next) anchor = anchor->Next;
  Value* last = anchor;
  for (; source && !source->IsNull(); source = source->Next) {
    last->Next = new Value(CopyValue(*source));
    last = last->Next;
  }
  return anchor;
}

void FreeChainTail(Value& record) {
  Value* p = record.Next;
  record.Next = nullptr;
  while (p) {
    Value* next = p->Next;
    delete p;
    p = next;
  }
}
