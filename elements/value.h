#pragma once
// The value record carried by every link, its kinds, and the conversions between kinds.
#include <cstdint>
#include <string>

struct Link;
struct Stream;
struct ValueArray;

// The kinds a value's Kind holds in its low seven bits; the top bit is the forward mark.
constexpr uint8_t KindNull = 0, KindInteger = 1, KindString = 2, KindReal = 7, KindStream = 10, KindArray = 13;
constexpr uint8_t KindNoLink = 21;  // answer of a read through a child-scheme port with nothing behind it
constexpr uint8_t ForwardMark = 128;

struct Value {
  uint8_t Kind = KindNull;  // low seven bits: the kind; top bit: the forward mark
  int32_t IntValue = 0;
  // Stream and array references live here, at pointer width, so no build truncates them.
  void* RefValue = nullptr;
  std::string StrValue;
  double RealValue = 0.0;
  const Link* Forward = nullptr;
  Value* Next = nullptr;

  uint8_t KindOf() const { return Kind & ~ForwardMark; }
  bool IsNull() const { return KindOf() == KindNull; }
};

Value MakeNull();
Value MakeInteger(int32_t n);
Value MakeString(std::string s);
Value MakeReal(double x);
Value MakeStream(Stream* stream);
Value MakeArray(ValueArray* array);
Value MakeNoLink();
// Makes a record the null value in place: cheaper than assigning a fresh one, on the hot paths of
// firing and taking parameters. Forward and Next are cleared too.
void SetNull(Value& value);

std::string AsText(const Value& value);
int32_t AsInteger(const Value& value);
double AsReal(const Value& value);
int32_t AsIndex(const Value& value);
bool AsTruth(const Value& value);
Stream* AsStream(const Value& value);  // null unless the value is a stream
ValueArray* AsArray(const Value& value);

// Text to integer: optional sign, then leading decimal digits, wrapping at 32 bits.
int32_t ParseInteger(const std::string& text);
// Real to integer: nearest, halves to even, wrapping at 32 bits.
int32_t RoundToInteger(double x);

// Copies the values of `tail`, up to its first null value, into new records hung after the last
// record of `value` (a null `value` takes the first of them itself). Answers the record after which
// the copies hang; the caller owns them and frees them with FreeChainTail on that record.
Value* AppendChain(Value& value, const Value& tail);
void FreeChainTail(Value& record);
