#include <gtest/gtest.h>

#include <random>

#include "net/value_wire.h"
#include "tests/net/tcp_test_support.h"

namespace {

using TResult = TValueDecoder::TResult;

// Records what a decoder delivers, as "Progress:n" and "Value:text" lines.
struct Sink final : TValueDecoder::TSink {
  std::vector<std::string> Lines;
  std::function<void()> AfterValue;
  void Value(TData& value) override {
    TStream* s = AsStream(value);
    if (s) {
      EXPECT_EQ(s->Position, 0u);
    }
    Lines.push_back("Value:" + (s ? std::string(s->Bytes.begin(), s->Bytes.end()) : AsText(value)));
    if (AfterValue) AfterValue();
  }
  void Progress(int32_t gathered) override { Lines.push_back("Progress:" + std::to_string(gathered)); }
};

TResult Feed(TValueDecoder& decoder, TDataType type, const std::string& bytes, Sink& sink) {
  return decoder.Feed(type, reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), sink);
}

std::vector<std::string> ValuesOf(const std::vector<std::string>& lines) {
  std::vector<std::string> values;
  for (const auto& l : lines)
    if (l.rfind("Value:", 0) == 0) values.push_back(l.substr(6));
  return values;
}

TEST(ValueDecoder, StreamValuesSurviveEverySplitIntoThreeChunks) {
  // A value of length 0, one of 3 and one of 5: cuts fall inside prefixes, contents and between values.
  const std::string wire = Hex("00000000 03000000 616263 05000000 6465666768");
  const std::vector<std::string> values = {"", "abc", "defgh"};
  for (size_t i = 0; i <= wire.size(); ++i) {
    for (size_t j = i; j <= wire.size(); ++j) {
      TValueDecoder decoder;
      Sink sink;
      for (const std::string& chunk : {wire.substr(0, i), wire.substr(i, j - i), wire.substr(j)})
        ASSERT_EQ(Feed(decoder, TDataType::Stream, chunk, sink), TResult::Done);
      SCOPED_TRACE("cuts at " + std::to_string(i) + " and " + std::to_string(j));
      EXPECT_EQ(ValuesOf(sink.Lines), values);
      // Every value is announced by a Progress with its full length right before it.
      for (size_t k = 0; k < sink.Lines.size(); ++k) {
        if (sink.Lines[k].rfind("Value:", 0) != 0) continue;
        ASSERT_GT(k, 0u);
        EXPECT_EQ(sink.Lines[k - 1], "Progress:" + std::to_string(sink.Lines[k].size() - 6));
      }
    }
  }
}

TEST(ValueDecoder, StreamReportsProgressAfterThePrefixAndEachPiece) {
  struct Case {
    std::vector<std::string> chunks;
    std::vector<std::vector<std::string>> after;  // lines added by each chunk
  };
  const Case cases[] = {
      {{Hex("0300"), Hex("0000"), "abc"}, {{}, {"Progress:0"}, {"Progress:3", "Value:abc"}}},
      {{Hex("03000000") + "a", "b", "c"}, {{"Progress:1"}, {"Progress:2"}, {"Progress:3", "Value:abc"}}},
      {{Hex("01000000") + "a" + Hex("02000000") + "bc"}, {{"Progress:1", "Value:a", "Progress:2", "Value:bc"}}},
      {{Hex("00000000")}, {{"Progress:0", "Value:"}}},
      {{Hex("02000000") + "ab" + Hex("01")}, {{"Progress:2", "Value:ab"}}},  // a prefix begun, no Progress
  };
  for (const Case& c : cases) {
    TValueDecoder decoder;
    Sink sink;
    for (size_t k = 0; k < c.chunks.size(); ++k) {
      size_t before = sink.Lines.size();
      ASSERT_EQ(Feed(decoder, TDataType::Stream, c.chunks[k], sink), TResult::Done);
      std::vector<std::string> added(sink.Lines.begin() + std::ptrdiff_t(before), sink.Lines.end());
      EXPECT_EQ(added, c.after[k]) << "chunk " << k << " of " << AsHex(c.chunks[0]);
    }
  }
}

TEST(ValueDecoder, ShortIntegerAndRealChunksAreCompletedByWhatFollows) {
  struct Case {
    TDataType type;
    std::vector<std::string> chunks;
    std::vector<std::string> values;
  };
  const Case cases[] = {
      {TDataType::Integer, {Hex("2A000000")}, {"42"}},
      {TDataType::Integer, {Hex("2A"), Hex("00"), Hex("0000")}, {"42"}},
      // The chunk that completes a value has its rest dropped, as a long chunk has.
      {TDataType::Integer, {Hex("2A00"), Hex("0000 07000000"), Hex("07000000")}, {"42", "7"}},
      {TDataType::Integer, {Hex("FEFFFFFF 01000000")}, {"-2"}},
      {TDataType::Real, {Hex("000000000000"), Hex("F03F")}, {"1"}},
      {TDataType::Real, {Hex("00000000000004C0 000000000000F03F")}, {"-2.5"}},
      {TDataType::String, {Hex("00FF0D0A"), "x"}, {std::string("\0\xFF\r\n", 4), "x"}},
  };
  for (const Case& c : cases) {
    TValueDecoder decoder;
    Sink sink;
    for (const auto& chunk : c.chunks) Feed(decoder, c.type, chunk, sink);
    EXPECT_EQ(ValuesOf(sink.Lines), c.values) << AsHex(c.chunks[0]);
  }
}

TEST(ValueDecoder, LengthOf2To31OrMoreIsRejectedWithNothingDelivered) {
  for (const std::string& prefix : {Hex("00000080"), Hex("FFFFFFFF")}) {
    TValueDecoder decoder;
    Sink sink;
    EXPECT_EQ(Feed(decoder, TDataType::Stream, prefix.substr(0, 2), sink), TResult::Done);
    EXPECT_EQ(Feed(decoder, TDataType::Stream, prefix.substr(2) + "abc", sink), TResult::Rejected);
    EXPECT_TRUE(sink.Lines.empty());
    // The decoder starts afresh afterwards.
    EXPECT_EQ(Feed(decoder, TDataType::Stream, Hex("01000000") + "z", sink), TResult::Done);
    EXPECT_EQ(ValuesOf(sink.Lines), std::vector<std::string>{"z"});
  }
}

TEST(ValueDecoder, ResetDropsAPartialValue) {
  TValueDecoder decoder;
  Sink sink;
  Feed(decoder, TDataType::Stream, Hex("05000000") + "ab", sink);
  decoder.Reset();
  Feed(decoder, TDataType::Stream, Hex("01000000") + "z", sink);
  EXPECT_EQ(ValuesOf(sink.Lines), std::vector<std::string>{"z"});

  Feed(decoder, TDataType::Integer, Hex("2A00"), sink);
  decoder.Reset();
  Feed(decoder, TDataType::Integer, Hex("07000000"), sink);
  EXPECT_EQ(ValuesOf(sink.Lines), (std::vector<std::string>{"z", "7"}));
}

TEST(ValueDecoder, SinkThatEndsTheDecoderStopsTheChunk) {
  const std::string twoValues = Hex("01000000") + "a" + Hex("01000000") + "b";
  {
    auto* decoder = new TValueDecoder;
    Sink sink;
    sink.AfterValue = [&] { delete decoder; };
    EXPECT_EQ(Feed(*decoder, TDataType::Stream, twoValues, sink), TResult::Destroyed);
    EXPECT_EQ(ValuesOf(sink.Lines), std::vector<std::string>{"a"});
  }
  {
    TValueDecoder decoder;
    Sink sink;
    sink.AfterValue = [&] { decoder.Reset(); };
    EXPECT_EQ(Feed(decoder, TDataType::Stream, twoValues, sink), TResult::Done);
    EXPECT_EQ(ValuesOf(sink.Lines), std::vector<std::string>{"a"});
  }
}

TEST(ValueDecoder, RandomBytesInEveryModeGiveOnlyDefinedOutcomes) {
  std::mt19937 random(20240611);
  for (TDataType type : {TDataType::Integer, TDataType::String, TDataType::Real, TDataType::Stream}) {
    TValueDecoder decoder;
    Sink sink;
    size_t fed = 0;
    for (int round = 0; round < 2000; ++round) {
      std::string chunk(random() % 64 + 1, '\0');
      for (char& c : chunk) c = char(random());
      TResult result = Feed(decoder, type, chunk, sink);
      EXPECT_TRUE(result == TResult::Done || (type == TDataType::Stream && result == TResult::Rejected));
      fed += chunk.size();
    }
    if (type == TDataType::String) {
      size_t delivered = 0;
      for (const auto& v : ValuesOf(sink.Lines)) delivered += v.size();
      EXPECT_EQ(delivered, fed);
    }
  }
}

}  // namespace
