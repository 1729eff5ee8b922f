/*
 * Tests ValueDecoder without any socket: chunks are cut by hand, passed in through Feed, and what
 * comes out is recorded by a Sink as lines of text. The data type is given with each call, while
 * the bytes of an unfinished value stay in the decoder between calls, so a sequence of chunks has
 * to go to the same decoder. The result tells whether the chunk was handled, was rejected for its
 * length prefix, or ended with the decoder destroyed by its own sink.
 */
#include <gtest/gtest.h>

#include <random>

#include "net/value_wire.h"
#include "tests/net/tcp_test_support.h"

namespace {

using Result = ValueDecoder::Result;

// Records what a decoder delivers, as "Progress:n" and "Value:text" lines.
struct Sink final : ValueDecoder::Sink {
  std::vector<std::string> Lines;
  // Runs as the last step of a delivery and may reset or even delete the decoder that is calling.
  std::function<void()> AfterValue;
  void Deliver(Value& value) override {
    Stream* s = AsStream(value);
    if (s) {
      // A stream is handed over rewound, ready to be read from its start.
      EXPECT_EQ(s->Position, 0u);
    }
    Lines.push_back("Value:" + (s ? std::string(s->Bytes.begin(), s->Bytes.end()) : AsText(value)));
    if (AfterValue) AfterValue();
  }
  void Progress(int32_t gathered) override { Lines.push_back("Progress:" + std::to_string(gathered)); }
};

Result Feed(ValueDecoder& decoder, DataType type, const std::string& bytes, Sink& sink) {
  return decoder.Feed(type, reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), sink);
}

// Progress lines are left out because their number depends on how the bytes were cut.
std::vector<std::string> ValuesOf(const std::vector<std::string>& lines) {
  std::vector<std::string> values;
  for (const auto& l : lines)
    if (l.rfind("Value:", 0) == 0) values.push_back(l.substr(6));
  return values;
}

TEST(ValueDecoder, StreamValuesSurviveEverySplitIntoThreeChunks) {
  // A value of length 0, one of 3 and one of 5: cuts fall inside prefixes, contents and between values.
  const std::string wire = Hex("00000000 03000000 616263 05000000 6465666768");
  // The wire is 20 bytes long, so the loops try 231 pairs of cuts. Where cuts coincide or lie at
  // an end, a chunk is empty, and feeding it must be harmless.
  const std::vector<std::string> values = {"", "abc", "defgh"};
  for (size_t i = 0; i <= wire.size(); ++i) {
    for (size_t j = i; j <= wire.size(); ++j) {
      ValueDecoder decoder;
      Sink sink;
      for (const std::string& chunk : {wire.substr(0, i), wire.substr(i, j - i), wire.substr(j)})
        ASSERT_EQ(Feed(decoder, DataType::Stream, chunk, sink), Result::Done);
      SCOPED_TRACE("cuts at " + std::to_string(i) + " and " + std::to_string(j));
      EXPECT_EQ(ValuesOf(sink.Lines), values);
      // Every value is announced by a Progress with its full length right before it.
      for (size_t k = 0; k < sink.Lines.size(); ++k) {
        if (sink.Lines[k].rfind("Value:", 0) != 0) continue;
        ASSERT_GT(k, 0u);
        // Subtracting the 6 characters of "Value:" leaves the value's length: "Value:abc" must
        // follow "Progress:3", and the empty value must follow "Progress:0".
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
  // In the first row the prefix itself is cut: its first half reports nothing, the second half
  // completes the length and gives Progress:0, and the content then arrives in one piece. In the
  // third row one chunk holds two values, each with its own Progress.
  const Case cases[] = {
      {{Hex("0300"), Hex("0000"), "abc"}, {{}, {"Progress:0"}, {"Progress:3", "Value:abc"}}},
      {{Hex("03000000") + "a", "b", "c"}, {{"Progress:1"}, {"Progress:2"}, {"Progress:3", "Value:abc"}}},
      {{Hex("01000000") + "a" + Hex("02000000") + "bc"}, {{"Progress:1", "Value:a", "Progress:2", "Value:bc"}}},
      {{Hex("00000000")}, {{"Progress:0", "Value:"}}},
      {{Hex("02000000") + "ab" + Hex("01")}, {{"Progress:2", "Value:ab"}}},  // a prefix begun, no Progress
  };
  for (const Case& c : cases) {
    ValueDecoder decoder;
    Sink sink;
    for (size_t k = 0; k < c.chunks.size(); ++k) {
      size_t before = sink.Lines.size();
      ASSERT_EQ(Feed(decoder, DataType::Stream, c.chunks[k], sink), Result::Done);
      std::vector<std::string> added(sink.Lines.begin() + std::ptrdiff_t(before), sink.Lines.end());
      EXPECT_EQ(added, c.after[k]) << "chunk " << k << " of " << AsHex(c.chunks[0]);
    }
  }
}

TEST(ValueDecoder, ShortIntegerAndRealChunksAreCompletedByWhatFollows) {
  struct Case {
    DataType type;
    std::vector<std::string> chunks;
    std::vector<std::string> values;
  };
  // An integer takes 4 bytes and a real 8, low byte first and without a prefix: 2A, 00 and 0000
  // together make 42. A string is delivered chunk by chunk, so two chunks are two values.
  const Case cases[] = {
      {DataType::Integer, {Hex("2A000000")}, {"42"}},
      {DataType::Integer, {Hex("2A"), Hex("00"), Hex("0000")}, {"42"}},
      // The chunk that completes a value has its rest dropped, as a long chunk has.
      {DataType::Integer, {Hex("2A00"), Hex("0000 07000000"), Hex("07000000")}, {"42", "7"}},
      {DataType::Integer, {Hex("FEFFFFFF 01000000")}, {"-2"}},
      {DataType::Real, {Hex("000000000000"), Hex("F03F")}, {"1"}},
      {DataType::Real, {Hex("00000000000004C0 000000000000F03F")}, {"-2.5"}},
      {DataType::String, {Hex("00FF0D0A"), "x"}, {std::string("\0\xFF\r\n", 4), "x"}},
  };
  for (const Case& c : cases) {
    ValueDecoder decoder;
    Sink sink;
    for (const auto& chunk : c.chunks) Feed(decoder, c.type, chunk, sink);
    EXPECT_EQ(ValuesOf(sink.Lines), c.values) << AsHex(c.chunks[0]);
  }
}

TEST(ValueDecoder, LengthOf2To31OrMoreIsRejectedWithNothingDelivered) {
  // With the low byte first these are 2147483648, the smallest length refused, and 4294967295, the
  // largest that 4 bytes can hold.
  for (const std::string& prefix : {Hex("00000080"), Hex("FFFFFFFF")}) {
    ValueDecoder decoder;
    Sink sink;
    // Half a prefix cannot be judged yet; the refusal comes with the chunk that completes it.
    EXPECT_EQ(Feed(decoder, DataType::Stream, prefix.substr(0, 2), sink), Result::Done);
    EXPECT_EQ(Feed(decoder, DataType::Stream, prefix.substr(2) + "abc", sink), Result::Rejected);
    EXPECT_TRUE(sink.Lines.empty());
    // The decoder starts afresh afterwards.
    EXPECT_EQ(Feed(decoder, DataType::Stream, Hex("01000000") + "z", sink), Result::Done);
    EXPECT_EQ(ValuesOf(sink.Lines), std::vector<std::string>{"z"});
  }
}

TEST(ValueDecoder, ResetDropsAPartialValue) {
  ValueDecoder decoder;
  Sink sink;
  Feed(decoder, DataType::Stream, Hex("05000000") + "ab", sink);
  decoder.Reset();
  // Without the Reset, three bytes of this prefix would have completed the 5-byte value.
  Feed(decoder, DataType::Stream, Hex("01000000") + "z", sink);
  EXPECT_EQ(ValuesOf(sink.Lines), std::vector<std::string>{"z"});

  Feed(decoder, DataType::Integer, Hex("2A00"), sink);
  decoder.Reset();
  // Without the Reset, 2A00 and 0700 would have joined to 0x0007002A, which is 458794, instead of
  // giving 7.
  Feed(decoder, DataType::Integer, Hex("07000000"), sink);
  EXPECT_EQ(ValuesOf(sink.Lines), (std::vector<std::string>{"z", "7"}));
}

TEST(ValueDecoder, SinkThatEndsTheDecoderStopsTheChunk) {
  const std::string twoValues = Hex("01000000") + "a" + Hex("01000000") + "b";
  {
    // Allocated by hand because the sink deletes it in the middle of Feed. Feed must then return
    // Destroyed without touching its members, and the second value is not delivered.
    auto* decoder = new ValueDecoder;
    Sink sink;
    sink.AfterValue = [&] { delete decoder; };
    EXPECT_EQ(Feed(*decoder, DataType::Stream, twoValues, sink), Result::Destroyed);
    EXPECT_EQ(ValuesOf(sink.Lines), std::vector<std::string>{"a"});
  }
  {
    ValueDecoder decoder;
    Sink sink;
    // A Reset from inside a delivery also drops the rest of the chunk, so "b" is lost, but the
    // decoder lives on and the result is Done.
    sink.AfterValue = [&] { decoder.Reset(); };
    EXPECT_EQ(Feed(decoder, DataType::Stream, twoValues, sink), Result::Done);
    EXPECT_EQ(ValuesOf(sink.Lines), std::vector<std::string>{"a"});
  }
}

TEST(ValueDecoder, RandomBytesInEveryModeGiveOnlyDefinedOutcomes) {
  std::mt19937 random(20240611);
  for (DataType type : {DataType::Integer, DataType::String, DataType::Real, DataType::Stream}) {
    ValueDecoder decoder;
    Sink sink;
    size_t fed = 0;
    for (int round = 0; round < 2000; ++round) {
      std::string chunk(random() % 64 + 1, '\0');
      for (char& c : chunk) c = char(random());
      Result result = Feed(decoder, type, chunk, sink);
      // Only a stream has a length that can be refused. Feeding goes on after a refusal, so the
      // fresh start behind it is exercised too.
      EXPECT_TRUE(result == Result::Done || (type == DataType::Stream && result == Result::Rejected));
      fed += chunk.size();
    }
    if (type == DataType::String) {
      size_t delivered = 0;
      for (const auto& v : ValuesOf(sink.Lines)) delivered += v.size();
      // String mode neither holds back nor drops bytes, so the delivered sizes add up to what was
      // fed.
      EXPECT_EQ(delivered, fed);
    }
  }
}

}  // namespace
