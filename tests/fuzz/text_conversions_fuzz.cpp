// The conversions of a value from and to text and between integer and real, as every element takes
// its parameters: each checked against a plain reading of the rules (optional sign, leading digits,
// 32-bit wrap; a decimal real; nearest integer with halves to even), and the undefined-behaviour
// sanitizer watches every conversion on the way.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "elements/value.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Sign and leading digits, the value taken modulo 2^32 and read as two's complement.
int32_t ReferenceInteger(const std::string& text) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
  uint64_t magnitude = 0;  // kept below 2^32
  const size_t first = i;
  for (; i < text.size() && IsDigit(text[i]); ++i) magnitude = (magnitude * 10 + uint64_t(text[i] - '0')) % 4294967296u;
  // A short number must be what the C library reads.
  if (i - first <= 18 && i > first) {
    const long long exact = std::strtoll(text.substr(first, i - first).c_str(), nullptr, 10);
    FUZZ_CHECK(uint64_t(exact) % 4294967296u == magnitude, "the reference agrees with strtoll");
  }
  const uint32_t bits = uint32_t(negative ? (4294967296u - magnitude) % 4294967296u : magnitude);
  int32_t value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The longest prefix that is a decimal real: sign, digits with an optional point (at least one
// digit), and an exponent only when it has digits.
size_t DecimalRealLength(const std::string& text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  size_t digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  if (digits == 0) return 0;
  size_t e = i;
  if (e < text.size() && (text[e] == 'e' || text[e] == 'E')) {
    ++e;
    if (e < text.size() && (text[e] == '-' || text[e] == '+')) ++e;
    if (e < text.size() && IsDigit(text[e])) {
      while (e < text.size() && IsDigit(text[e])) ++e;
      i = e;
    }
  }
  return i;
}

// A decimal real read with the C library; no number, or one beyond the range of a real, reads as
// zero (with its sign).
double ReferenceReal(const std::string& text) {
  const size_t length = DecimalRealLength(text);
  if (length == 0) return 0.0;
  const std::string number = text.substr(0, length);
  const double value = std::strtod(number.c_str(), nullptr);
  if (std::isinf(value)) return std::copysign(0.0, value);
  return value;
}

// Nearest integer, halves to even, modulo 2^32; not a number and the infinities give 0.
int32_t ReferenceRound(double x) {
  if (!std::isfinite(x)) return 0;
  double below = std::floor(x);
  const double rest = x - below;  // exact for every double
  if (rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0.0)) below += 1.0;
  // `below` is an integer: its mantissa shifted by its exponent, taken modulo 2^32.
  int exponent;
  const double fraction = std::frexp(std::fabs(below), &exponent);
  uint64_t bits = 0;
  if (exponent > 0 && exponent - 53 < 32) {
    const uint64_t mantissa = uint64_t(std::ldexp(fraction, 53));
    bits = exponent >= 53 ? mantissa << (exponent - 53) : mantissa >> (53 - exponent);
  }
  uint32_t low = uint32_t(bits);
  if (below < 0) low = 0u - low;
  int32_t value;
  std::memcpy(&value, &low, sizeof value);
  return value;
}

bool SameReal(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Value string = MakeString(text);

  const int32_t integer = ParseInteger(text);
  FUZZ_CHECK(integer == ReferenceInteger(text), "text to integer: sign, leading digits, 32-bit wrap");
  FUZZ_CHECK(AsInteger(string) == integer, "AsInteger of a string parses it");
  const int32_t index = (!text.empty() && (integer != 0 || text[0] == '0')) ? integer : -1;
  FUZZ_CHECK(AsIndex(string) == index, "AsIndex of a string: the number, or -1 for no number");
  FUZZ_CHECK(AsTruth(string), "every string is true");
  FUZZ_CHECK(AsText(string) == text, "AsText of a string is the string");

  const double real = AsReal(string);
  FUZZ_CHECK(SameReal(real, ReferenceReal(text)), "text to real: a decimal real or zero");

  // The same bytes as binary numbers: conversions from integers and reals.
  FuzzedDataProvider in(data, size);
  const int32_t n = in.ConsumeIntegral<int32_t>();
  const double x = in.ConsumeFloatingPoint<double>();
  double raw = 0.0;
  if (size >= sizeof raw) std::memcpy(&raw, data, sizeof raw);  // also NaNs and infinities
  FUZZ_CHECK(AsInteger(MakeString(AsText(MakeInteger(n)))) == n, "an integer survives its text");
  FUZZ_CHECK(SameReal(AsReal(MakeInteger(n)), double(n)), "an integer as a real");
  for (double r : {x, raw, real}) {
    const int32_t rounded = RoundToInteger(r);
    FUZZ_CHECK(rounded == ReferenceRound(r), "real to integer: nearest, halves to even, 32-bit wrap");
    FUZZ_CHECK(AsInteger(MakeReal(r)) == rounded, "AsInteger of a real rounds it");
    FUZZ_CHECK(AsIndex(MakeReal(r)) == rounded, "AsIndex of a real rounds it");
    if (std::isfinite(r))
      FUZZ_CHECK(SameReal(AsReal(MakeString(AsText(MakeReal(r)))), r), "a finite real survives its text");
  }
  return 0;
}
