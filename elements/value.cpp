/*
 * Builds value records, converts them between kinds and manages the chains they form through Next.
 * The conversions switch on the kind without its forward mark and give a neutral result for kinds
 * they can't convert, so callers need no error path. Stream and array records hold bare pointers,
 * which copying shares and nothing here frees. AppendChain allocates records that FreeChainTail
 * later deletes.
 */
#include "elements/value.h"

#include <charconv>
#include <cmath>

Value MakeNull() { return Value{}; }

Value MakeInteger(int32_t n) {
  Value made;
  made.Kind = KindInteger;
  made.IntValue = n;
  return made;
}

Value MakeString(std::string s) {
  Value made;
  made.Kind = KindString;
  made.StrValue = std::move(s);
  return made;
}

Value MakeReal(double x) {
  Value made;
  made.Kind = KindReal;
  made.RealValue = x;
  return made;
}

Value MakeStream(Stream* stream) {
  Value made;
  made.Kind = KindStream;
  made.RefValue = stream;
  return made;
}

Value MakeArray(ValueArray* array) {
  Value made;
  made.Kind = KindArray;
  made.RefValue = array;
  return made;
}

Value MakeNoLink() {
  Value made;
  made.Kind = KindNoLink;
  return made;
}

// Unlinks Next without deleting the records behind it, so whoever owns them needs another way to
// reach them.
void SetNull(Value& value) {
  value.Kind = KindNull;
  value.IntValue = 0;
  value.RefValue = nullptr;
  value.StrValue.clear();
  value.RealValue = 0.0;
  value.Forward = nullptr;
  value.Next = nullptr;
}

int32_t ParseInteger(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  // For example, "4294967295" gives -1, and "12abc" stops at the letter and gives 12.
  uint32_t value = 0;  // unsigned arithmetic wraps at 32 bits without undefined behaviour
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + uint32_t(text[i] - '0');
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

int32_t RoundToInteger(double x) {
  if (!std::isfinite(x)) return 0;
  double r = std::nearbyint(x);  // the default rounding mode sends halves to even
  // The remainder lies strictly within 2^32 of zero, and adding 2^32 to a negative one makes it
  // fit uint32_t. So 3000000000.0 becomes -1294967296, and -1.0 goes through 4294967295 back to
  // -1.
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
  // The sign was skipped by hand, so it is put back here: "-.5" parses as .5 and gives -0.5.
  // Trailing text is ignored.
  return negative ? -value : value;
}

static std::string RealText(double x) {
  char buffer[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double,
  // which fits well within the buffer.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, result.ptr);
}

std::string AsText(const Value& value) {
  switch (value.KindOf()) {
    case KindInteger:
      return std::to_string(value.IntValue);
    case KindString:
      return value.StrValue;
    case KindReal:
      return RealText(value.RealValue);
    default:
      return std::string();
  }
}

int32_t AsInteger(const Value& value) {
  switch (value.KindOf()) {
    case KindInteger:
      return value.IntValue;
    case KindString:
      return ParseInteger(value.StrValue);
    case KindReal:
      return RoundToInteger(value.RealValue);
    default:
      return 0;
  }
}

double AsReal(const Value& value) {
  switch (value.KindOf()) {
    case KindInteger:
      return value.IntValue;
    case KindString:
      return ParseReal(value.StrValue);
    case KindReal:
      return value.RealValue;
    default:
      return 0.0;
  }
}

int32_t AsIndex(const Value& value) {
  switch (value.KindOf()) {
    case KindInteger:
      return value.IntValue;
    case KindString: {
      if (value.StrValue.empty()) return -1;
      int32_t n = ParseInteger(value.StrValue);
      // Zero is ambiguous, as ParseInteger also gives it for text without digits. The first
      // character decides: "0" is index 0, while "abc" gives -1, as does "-0".
      return (n != 0 || value.StrValue[0] == '0') ? n : -1;
    }
    case KindReal:
      return RoundToInteger(value.RealValue);
    default:
      return -1;
  }
}

// Only the integer 0 is false; null, an empty string and the real 0.0 all count as true.
bool AsTruth(const Value& value) { return !(value.KindOf() == KindInteger && value.IntValue == 0); }

Stream* AsStream(const Value& value) {
  return value.KindOf() == KindStream ? static_cast<Stream*>(value.RefValue) : nullptr;
}

ValueArray* AsArray(const Value& value) {
  return value.KindOf() == KindArray ? static_cast<ValueArray*>(value.RefValue) : nullptr;
}

// Copies the content but not the links, so the copy belongs to no chain and carries no pending
// forward.
static Value CopyValue(const Value& value) {
  Value copy = value;
  copy.Kind = value.KindOf();
  copy.Forward = nullptr;
  copy.Next = nullptr;
  return copy;
}

Value* AppendChain(Value& value, const Value& tail) {
  const Value* source = &tail;
  Value* anchor;
  if (value.IsNull()) {
    if (source->IsNull()) return &value;
    // The assignment below overwrites Next, so records already hanging from the null value are
    // saved and put back.
    Value* keepNext = value.Next;
    value = CopyValue(*source);
    value.Next = keepNext;
    source = source->Next;
  }
  anchor = &value;
  while (anchor->Next) anchor = anchor->Next;
  // The anchor stays at the last record that was there before, while last advances. Appending 3, 4
  // to the chain 1, 2 returns record 2, so freeing its tail removes just the copies.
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
    // Next is read before the delete, as the record is gone afterwards. The records must come from
    // new; the one passed in is kept.
    Value* next = p->Next;
    delete p;
    p = next;
  }
}
