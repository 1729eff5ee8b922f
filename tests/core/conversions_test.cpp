/*
 * Runs values of different kinds through the conversions to integer, index, truth, text and real,
 * and compares each result with a fixed one. Text that does not begin with a number gives a
 * fallback instead of an error.
 */
#include <gtest/gtest.h>

#include "elements/value.h"

namespace {

struct IntegerCase {
  Value value;
  int32_t expected;
};

TEST(Conversions, AsInteger) {
  // Text is read up to the first character that does not fit, and a leading space already ends it.
  // Numbers too large keep their low 32 bits: 4294967297 is 2^32 + 1 and gives 1. Reals round
  // halves to even, so 2.5 gives 2 and 3.5 gives 4.
  const IntegerCase cases[] = {
      {MakeString("8080x"), 8080},
      {MakeString(" 80"), 0},
      {MakeString("abc"), 0},
      {MakeString("-12"), -12},
      {MakeString("+7"), 7},
      {MakeString(""), 0},
      {MakeString("4294967297"), 1},
      {MakeString("-"), 0},
      {MakeReal(2.5), 2},
      {MakeReal(3.5), 4},
      {MakeReal(-2.5), -2},
      {MakeReal(2.4999), 2},
      {MakeReal(4294967296.0 + 5), 5},
      {MakeInteger(-5), -5},
      {MakeNull(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(AsInteger(c.value), c.expected) << AsText(c.value);
}

TEST(Conversions, AsIndex) {
  // Where AsInteger gives 0 for text without a number, AsIndex gives -1, so that "abc" is not
  // taken for the first item.
  const IntegerCase cases[] = {
      {MakeString(""), -1},  {MakeString("0"), 0}, {MakeString("abc"), -1}, {MakeString("7"), 7},
      {MakeString("00"), 0}, {MakeReal(1.5), 2},   {MakeNull(), -1},        {MakeInteger(3), 3},
  };
  for (const auto& c : cases) EXPECT_EQ(AsIndex(c.value), c.expected) << AsText(c.value);
}

TEST(Conversions, AsTruthIsFalseOnlyForIntegerZero) {
  EXPECT_FALSE(AsTruth(MakeInteger(0)));
  EXPECT_TRUE(AsTruth(MakeInteger(-1)));
  EXPECT_TRUE(AsTruth(MakeString("0")));
  EXPECT_TRUE(AsTruth(MakeNull()));
  EXPECT_TRUE(AsTruth(MakeReal(0.0)));
}

TEST(Conversions, AsTextAndAsReal) {
  EXPECT_EQ(AsText(MakeNull()), "");
  EXPECT_EQ(AsText(MakeInteger(-5)), "-5");
  EXPECT_EQ(AsText(MakeString("x")), "x");
  EXPECT_EQ(AsReal(MakeString("2.5")), 2.5);
}

TEST(Conversions, AsRealReadsOnlyADecimalNumber) {
  struct Case {
    const char* text;
    double expected;
  };
  // An exponent counts only with digits, so "1e" is 1. "0x10" stops at the x and gives 0, and
  // "1e999", too large for a double, gives 0 instead of infinity.
  const Case cases[] = {
      {"2.5", 2.5}, {"-2.5", -2.5}, {"+.5", 0.5}, {"1e3x", 1000.0},   {"7.", 7.0},   {"1e", 1.0},
      {" 1", 0.0},  {"", 0.0},      {"-", 0.0},   {".", 0.0},         {"--7", 0.0},  {"+-7", 0.0},
      {"-+7", 0.0}, {"nan", 0.0},   {"inf", 0.0}, {"-infinity", 0.0}, {"0x10", 0.0}, {"1e999", 0.0},
  };
  for (const auto& c : cases) EXPECT_EQ(AsReal(MakeString(c.text)), c.expected) << c.text;
}

}  // namespace
