#pragma once
// What the TCP element tests share: a receiver that records every event of an element in one
// sequence, the bytes each kind of value goes out as, and loopback peers' helpers.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "elements/link.h"
#include "elements/stream.h"
#include "net/value_wire.h"
#include "platform/test_peer.h"
#include "platform/ui_test.h"
#include "tests/support/hex.h"

struct TcpEvent {
  std::string Output;  // the name the output was linked under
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
  // The texts of the output's events run together.
  std::string TextOf(const std::string& output) const {
    std::string text;
    for (const TcpEvent* e : Of(output)) text += e->Text;
    return text;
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
// What an event log's Lines() are compared with.
using Lines = std::vector<std::string>;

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

// Up to 200 pieces of 1 to 700 random bytes sent to the peer, fewer when its connection is closed
// meanwhile (a stream length may close it); answers what went out.
inline std::string SendRandomPieces(test_peer::Socket peer, std::mt19937& random) {
  std::string sent;
  for (int piece = 0; piece < 200; ++piece) {
    std::string bytes(random() % 700 + 1, '\0');
    for (char& b : bytes) b = char(random());
    if (!test_peer::Send(peer, bytes)) break;
    sent += bytes;
  }
  return sent;
}

// Bytes with a period of 251, a prime that no buffer size lines up with: lost or reordered bytes show.
inline std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = char(i % 251);
  return bytes;
}
