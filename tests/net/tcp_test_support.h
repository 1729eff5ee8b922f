#pragma once
// What the TCP element tests share: a receiver that records every event of an element in one
// sequence, and byte strings written as hex.
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "elements/link.h"
#include "elements/stream.h"
#include "net/value_wire.h"
#include "platform/test_peer.h"
#include "platform/ui_test.h"

struct TcpEvent {
  std::string Output;              // the name the output was linked under
  uint8_t Kind = KindNull;
  std::string Text;                // AsText of the value; for a stream, its content
  std::vector<std::string> Chain;  // AsText of the values chained behind it
  std::string Line() const { return Output + ":" + Text; }
};

class TcpEventLog {
 public:
  std::vector<TcpEvent> Events;
  // Runs inside each event, after it was recorded: reads data points, destroys elements, ...
  std::function<void(const TcpEvent&, Value& value)> During;

  Link Input(const std::string& output) {
    outputs_.push_back(output);
    return LinkTo<&TcpEventLog::Record>(this, uint16_t(outputs_.size() - 1));
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& e : Events) lines.push_back(e.Line());
    return lines;
  }
  std::vector<const TcpEvent*> Of(const std::string& output) const {
    std::vector<const TcpEvent*> found;
    for (const auto& e : Events)
      if (e.Output == output) found.push_back(&e);
    return found;
  }

 private:
  void Record(Value& value, uint16_t index) {
    TcpEvent e;
    e.Output = outputs_[index];
    e.Kind = value.KindOf();
    if (Stream* s = AsStream(value)) {
      e.Text.assign(s->Bytes.begin(), s->Bytes.end());  // the stream is released after the event
    } else {
      e.Text = AsText(value);
    }
    for (const Value* d = value.Next; d; d = d->Next) e.Chain.push_back(AsText(*d));
    Events.push_back(e);
    if (During) During(e, value);  // a copy: events fired meanwhile may grow the list
  }
  std::vector<std::string> outputs_;
};

// "2A 00 ff" -> the bytes 0x2A 0x00 0xFF; blanks are ignored.
inline std::string Hex(const std::string& text) {
  std::string bytes;
  int high = -1;
  for (char c : text) {
    int digit = std::isxdigit(static_cast<unsigned char>(c)) ? std::stoi(std::string(1, c), nullptr, 16) : -1;
    if (digit < 0) continue;
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(char(high * 16 + digit));
      high = -1;
    }
  }
  return bytes;
}

// Bytes that make a readable failure message.
inline std::string AsHex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char b : bytes) {
    if (!text.empty()) text += ' ';
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

// Each kind of value with the exact bytes it goes out as: both TCP elements frame what they send alike.
struct SendFraming {
  DataType Type;
  Value Sent;
  std::string Wire;
};
struct SendFramings {
  Stream Abc;    // "abc", read to its end: sending rewinds it first
  Stream Empty;  // no bytes
  std::vector<SendFraming> Cases;
  SendFramings() {
    Abc.Bytes = {'a', 'b', 'c'};
    Abc.Position = 3;
    Cases = {
        {DataType::Integer, MakeInteger(42), Hex("2A000000")},
        {DataType::Integer, MakeInteger(-2), Hex("FEFFFFFF")},
        {DataType::Integer, MakeString("8080x"), Hex("901F0000")},
        {DataType::Integer, MakeNull(), Hex("00000000")},
        {DataType::String, MakeString("abc"), "abc"},
        {DataType::String, MakeString(std::string("\0\xFF\r\n", 4)), Hex("00FF0D0A")},
        {DataType::String, MakeString(std::string("\xC0\0\xFF", 3)), Hex("C000FF")},
        {DataType::String, MakeInteger(-5), "-5"},
        {DataType::Real, MakeReal(1.0), Hex("000000000000F03F")},
        {DataType::Real, MakeReal(-2.5), Hex("00000000000004C0")},
        {DataType::Real, MakeReal(2.5), Hex("0000000000000440")},
        {DataType::Stream, MakeStream(&Abc), Hex("03000000 616263")},
        {DataType::Stream, MakeStream(&Empty), Hex("00000000")},
    };
  }
  SendFramings(const SendFramings&) = delete;
  SendFramings& operator=(const SendFramings&) = delete;
};

// A port that nobody holds at the moment of the call, on any local address.
inline uint16_t FreePort() { return test_peer::FreePort(); }

// Runs the GUI loop for a while, so that whatever is under way has been handled.
inline void Settle(int ms = 200) {
  ui_test::WaitFor([] { return false; }, ms);
}

// Bytes with a period of 251, a prime that no buffer size lines up with: lost or reordered bytes show.
inline std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = char(i % 251);
  return bytes;
}
