// The value decoder as the TCP server uses it: one decoder per client, each fed its own bytes in
// chunks cut anywhere, interleaved with the other clients' chunks, with resets and closes between
// chunks and from inside the receiver. Every event is checked against a plain reading of the wire
// format, and no allocation may grow with a length announced on the wire rather than with the bytes
// that arrived.
#include <fuzzer/FuzzedDataProvider.h>
#include <sanitizer/allocator_interface.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "elements/stream.h"
#include "net/value_wire.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using Bytes = std::string;

constexpr uint32_t LongestValue = 0x7FFFFFFFu;

// One thing a decoder reports: a Progress count, or a value of the given kind with its payload.
struct Event {
  enum Kind { Progress, Integer, Real, String, Stream } What;
  uint64_t Number = 0;  // Progress count, integer as unsigned bits, real as its bits
  Bytes Content;        // string or stream content
  bool operator==(const Event& o) const { return What == o.What && Number == o.Number && Content == o.Content; }
};

// What the receiver of a decoder does on one of its callbacks, counted from 0 within one feed.
struct Armed {
  enum Action { None, Reset, Destroy, Nested } What = None;
  unsigned At = 0;
  size_t NestedBytes = 0;  // Nested: how many of the waiting bytes arrive from inside the callback
};

uint64_t LittleEndian(const Bytes& bytes) {
  uint64_t value = 0;
  for (size_t i = bytes.size(); i-- > 0;) value = value << 8 | uint8_t(bytes[i]);
  return value;
}

// The wire format read plainly: Integer and Real gather their width across short chunks and drop the
// rest of the chunk that completes one, String hands on every chunk, Stream reads prefix and content.
class ReferenceDecoder {
 public:
  struct Outcome {
    std::vector<Event> Events;
    ValueDecoder::Result Result = ValueDecoder::Result::Done;
  };

  Outcome Feed(DataType type, const Bytes& chunk, const Armed& armed) {
    Outcome out;
    armed_ = armed;
    events_ = &out.Events;
    if (type != type_) {
      Clear();
      type_ = type;
    }
    if (!chunk.empty()) out.Result = Decode(chunk);
    return out;
  }
  void Clear() {
    scalar_.clear();
    prefix_.clear();
    inValue_ = false;
    content_.clear();
  }

 private:
  // Records an event; answers whether the receiver's action ended the feed there.
  bool Emit(Event e) {
    events_->push_back(std::move(e));
    if (armed_.What == Armed::None || events_->size() != armed_.At + 1) return false;
    if (armed_.What == Armed::Reset) Clear();
    destroyed_ = armed_.What == Armed::Destroy;
    return true;
  }

  ValueDecoder::Result Ended() const {
    return destroyed_ ? ValueDecoder::Result::Destroyed : ValueDecoder::Result::Done;
  }

  ValueDecoder::Result Decode(const Bytes& chunk) {
    switch (type_) {
      case DataType::Integer:
      case DataType::Real: {
        const size_t width = type_ == DataType::Integer ? 4 : 8;
        scalar_ += chunk.substr(0, width - scalar_.size());
        if (scalar_.size() == width) {
          Event e{type_ == DataType::Integer ? Event::Integer : Event::Real, LittleEndian(scalar_), {}};
          scalar_.clear();
          Emit(e);
        }
        return Ended();
      }
      case DataType::String:
        Emit({Event::String, 0, chunk});
        return Ended();
      case DataType::Stream:
        break;
    }
    size_t at = 0;
    while (at < chunk.size()) {
      if (!inValue_) {
        const size_t take = std::min(4 - prefix_.size(), chunk.size() - at);
        prefix_ += chunk.substr(at, take);
        at += take;
        if (prefix_.size() < 4) break;
        length_ = LittleEndian(prefix_);
        if (length_ > LongestValue) {
          Clear();
          return ValueDecoder::Result::Rejected;
        }
        inValue_ = true;
        content_.clear();
      }
      const size_t take = std::min<size_t>(length_ - content_.size(), chunk.size() - at);
      content_ += chunk.substr(at, take);
      at += take;
      if (Emit({Event::Progress, content_.size(), {}})) return Ended();
      if (content_.size() == length_) {
        Bytes value = content_;
        Clear();
        if (Emit({Event::Stream, 0, value})) return Ended();
      }
    }
    return ValueDecoder::Result::Done;
  }

  DataType type_ = DataType::Integer;  // a new decoder starts as Integer
  Bytes scalar_, prefix_, content_;
  bool inValue_ = false;
  uint64_t length_ = 0;
  Armed armed_;
  std::vector<Event>* events_ = nullptr;
  bool destroyed_ = false;
};

// The largest single allocation while the decoder runs (the receiver's own allocations not counted).
thread_local bool tracking = false;
thread_local size_t largest = 0;

void OnMalloc(const volatile void*, size_t size) {
  if (tracking && size > largest) largest = size;
}
void OnFree(const volatile void*) {}

class TrackingPaused {
 public:
  TrackingPaused() : was_(tracking) { tracking = false; }
  ~TrackingPaused() { tracking = was_; }

 private:
  bool was_;
};

struct Connection {
  std::unique_ptr<ValueDecoder> Decoder = std::make_unique<ValueDecoder>();
  ReferenceDecoder Model;
  bool Checked = true;  // false after a nested feed, whose order of bytes no reading fixes
  DataType Type = DataType::String;
  Bytes Waiting;   // bytes on their way to this decoder
  size_t Fed = 0;  // bytes fed to this decoder since it was made
  Armed Next;      // the receiver's action on the next feed

  void Renew() {
    Decoder = std::make_unique<ValueDecoder>();
    Model = ReferenceDecoder();
    Checked = true;
    Fed = 0;
  }
};

std::string Describe(const std::vector<Event>& events) {
  static const char* const kinds[] = {"progress", "integer", "real", "string", "stream"};
  std::string text;
  for (const Event& e : events)
    text += std::string(" ") + kinds[e.What] + ":" + std::to_string(e.Number) + "/" + std::to_string(e.Content.size());
  return text;
}

Bytes TakeWaiting(Connection& c, size_t count) {
  Bytes piece = c.Waiting.substr(0, count);
  c.Waiting.erase(0, piece.size());
  return piece;
}

ValueDecoder::Result RawFeed(ValueDecoder& decoder, DataType type, const Bytes& chunk, ValueDecoder::Sink& sink) {
  return decoder.Feed(type, reinterpret_cast<const uint8_t*>(chunk.data()), int32_t(chunk.size()), sink);
}

// Records what the decoder reports and carries out the armed action.
class Receiver final : public ValueDecoder::Sink {
 public:
  Receiver(Connection& c, Armed armed, bool nested) : c_(c), armed_(armed), nested_(nested) {}
  std::vector<Event> Events;

  void Deliver(Value& value) override {
    TrackingPaused paused;
    Event e{};
    switch (value.KindOf()) {
      case KindInteger:
        e = {Event::Integer, uint32_t(value.IntValue), {}};
        break;
      case KindReal:
        std::memcpy(&e.Number, &value.RealValue, 8);
        e.What = Event::Real;
        break;
      case KindString:
        e = {Event::String, 0, value.StrValue};
        break;
      case KindStream: {
        Stream* s = AsStream(value);
        FUZZ_CHECK(s != nullptr, "a stream value refers to its stream");
        FUZZ_CHECK(s->Position == 0, "a delivered stream is rewound");
        e = {Event::Stream, 0, Bytes(s->Bytes.begin(), s->Bytes.end())};
        break;
      }
      default:
        FUZZ_CHECK(false, "the decoder delivers only integers, reals, strings and streams");
    }
    Record(e);
  }
  void Progress(int32_t gathered) override {
    TrackingPaused paused;
    FUZZ_CHECK(gathered >= 0, "progress counts bytes");
    Record({Event::Progress, uint64_t(gathered), {}});
  }

 private:
  void Record(Event e) {
    Events.push_back(std::move(e));
    if (nested_ || armed_.What == Armed::None || Events.size() != armed_.At + 1) return;
    switch (armed_.What) {
      case Armed::Reset:
        c_.Decoder->Reset();
        break;
      case Armed::Destroy:
        c_.Decoder.reset();
        break;
      case Armed::Nested: {
        // A nested message loop inside the receiver lets more bytes of this connection in.
        Bytes more = TakeWaiting(c_, armed_.NestedBytes);
        c_.Fed += more.size();
        Receiver inner(c_, Armed{}, true);
        RawFeed(*c_.Decoder, c_.Type, more, inner);
        break;
      }
      case Armed::None:
        break;
    }
  }

  Connection& c_;
  Armed armed_;
  bool nested_;
};

void Feed(Connection& c, const Bytes& chunk) {
  const Armed armed = c.Next;
  c.Next = Armed{};
  if (armed.What == Armed::Nested) c.Checked = false;
  ReferenceDecoder::Outcome expected;
  if (c.Checked) expected = c.Model.Feed(c.Type, chunk, armed);
  c.Fed += chunk.size();

  Receiver receiver(c, armed, false);
  largest = 0;
  tracking = true;
  const ValueDecoder::Result result = RawFeed(*c.Decoder, c.Type, chunk, receiver);
  tracking = false;
  // Vector growth may double what arrived; an announced length must not count at all.
  FUZZ_CHECK(largest <= 2 * c.Fed + 4096, "allocations follow the bytes that arrived, not announced lengths");

  FUZZ_CHECK((result == ValueDecoder::Result::Destroyed) == (c.Decoder == nullptr),
             "Destroyed is answered exactly when the receiver destroyed the decoder");
  if (c.Checked) {
    FUZZ_CHECK(result == expected.Result, "the feed's result matches the reference");
    if (receiver.Events != expected.Events) {
      std::fprintf(stderr, "chunk of %zu bytes\nexpected:%s\ndelivered:%s\n", chunk.size(),
                   Describe(expected.Events).c_str(), Describe(receiver.Events).c_str());
      FUZZ_CHECK(false, "the values and progress match the reference");
    }
  }
  if (!c.Decoder) c.Renew();  // the server's next client gets a new decoder
}

Bytes Framed(DataType type, Bytes content) {
  switch (type) {
    case DataType::Integer:
      content.resize(4);
      return content;
    case DataType::Real:
      content.resize(8);
      return content;
    case DataType::String:
      return content;
    case DataType::Stream:
      break;
  }
  Bytes prefix(4, '\0');
  for (size_t i = 0; i < 4; ++i) prefix[i] = char(uint8_t(content.size() >> (8 * i)));
  return prefix + content;
}

DataType AnyType(FuzzedDataProvider& in) { return DataType(in.ConsumeIntegralInRange<int>(0, 3)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<Connection> clients(in.ConsumeIntegralInRange<size_t>(1, 4));
  for (Connection& c : clients) c.Type = AnyType(in);
  while (in.remaining_bytes() > 0) {
    Connection& c = clients[in.ConsumeIntegralInRange<size_t>(0, clients.size() - 1)];
    switch (in.ConsumeIntegralInRange<int>(0, 11)) {
      case 0:
      case 1:
        c.Waiting += Framed(c.Type, in.ConsumeRandomLengthString(64));
        break;
      case 11: {
        // A long value, so that the stream grows in many steps.
        const size_t length = in.ConsumeIntegralInRange<size_t>(0, 1 << 12);
        c.Waiting += Framed(c.Type, Bytes(length, char(in.ConsumeIntegral<uint8_t>())));
        break;
      }
      case 2:
        c.Waiting += in.ConsumeRandomLengthString(16);
        break;
      case 3:
      case 4:
      case 5:
        Feed(c, TakeWaiting(c, in.ConsumeIntegralInRange<size_t>(0, c.Waiting.size())));
        break;
      case 6:
        // The client element starts a new connection on the same decoder.
        c.Decoder->Reset();
        c.Model.Clear();
        c.Checked = true;
        break;
      case 7:
        // The client goes away with what it had on its way; the next one gets a new decoder.
        c.Renew();
        c.Waiting.clear();
        break;
      case 8: {
        Armed a;
        a.What = Armed::Action(in.ConsumeIntegralInRange<int>(Armed::Reset, Armed::Nested));
        a.At = in.ConsumeIntegralInRange<unsigned>(0, 7);
        a.NestedBytes = in.ConsumeIntegralInRange<size_t>(0, 32);
        c.Next = a;
        break;
      }
      case 9:
        c.Type = AnyType(in);
        break;
      case 10:
        Feed(c, Bytes());
        break;
    }
  }
  for (Connection& c : clients)
    if (!c.Waiting.empty()) Feed(c, TakeWaiting(c, c.Waiting.size()));
  return 0;
}
