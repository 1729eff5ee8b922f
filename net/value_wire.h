#pragma once
// The wire format of values that the TCP client and server share: a value becomes bytes on the way
// out, and the chunks that come in become values again.
#include <cstdint>
#include <memory>

#include "elements/link.h"
#include "elements/stream.h"
#include "platform/lifetime.h"

// How values are framed on the wire (the `DataType` setting of both TCP elements).
enum class DataType : uint8_t { Integer = 0, String = 1, Real = 2, Stream = 3 };

// One value to send, taken from the linked data point or the event as a Send takes it.
class OutgoingValue {
 public:
  OutgoingValue(Value& event, const Link& point, DataType type);
  // Hands the value's bytes to `write(bytes, count)` part by part: a stream as its 4-byte length and
  // then its content, taken from its start (the stream is left rewound). Nothing for an empty text, a
  // missing stream or a stream too long for the length prefix.
  template <class Write>
  void WriteTo(Write&& write) const {
    Part parts[2];
    for (size_t i = 0, n = Parts(parts); i < n; ++i) write(parts[i].Bytes, parts[i].Count);
  }

 private:
  struct Part {
    const uint8_t* Bytes = nullptr;
    int32_t Count = 0;
  };
  size_t Parts(Part (&parts)[2]) const;  // how many of them hold bytes

  DataType type_;
  std::string bytes_;         // Integer, String, Real; Stream: the length prefix
  Stream* stream_ = nullptr;  // Stream: the caller's, not owned
};

// Turns the chunks of one connection back into values. Integer and Real values are completed across
// chunks when a chunk is too short, and the rest of the chunk that completes one is not delivered;
// String delivers each chunk; Stream reassembles length-prefixed values across any split.
class ValueDecoder {
 public:
  class Sink {
   public:
    virtual void Deliver(Value& value) = 0;
    virtual void Progress(int32_t gathered) = 0;  // Stream: bytes of the current value so far

   protected:
    ~Sink() = default;
  };
  enum class Result {
    Done,       // the chunk is used up, or a Reset ended it
    Rejected,   // a Stream length of 2^31 or more: nothing was delivered or allocated for it
    Destroyed,  // the sink destroyed this decoder; touch nothing of it
  };

  ValueDecoder() = default;
  ValueDecoder(const ValueDecoder&) = delete;
  ValueDecoder& operator=(const ValueDecoder&) = delete;

  Result Feed(DataType type, const uint8_t* bytes, int32_t count, Sink& sink);
  // Drops a partly received value; a Feed in progress delivers nothing more.
  void Reset();

 private:
  void Scalar(size_t width, const uint8_t* bytes, size_t count, Sink& sink);
  Result Streams(const uint8_t* bytes, size_t count, Sink& sink, const Lifetime::Guard& feed);

  DataType type_ = DataType::Integer;
  uint8_t scalar_[8] = {};
  uint8_t scalarBytes_ = 0;  // of a short Integer or Real chunk, waiting for the rest
  uint8_t prefix_[4] = {};
  uint8_t lengthBytes_ = 0;  // of the Stream length prefix so far
  uint32_t pendingLength_ = 0;
  std::unique_ptr<Stream> pendingStream_;
  Lifetime life_;  // a Feed learns whether its sink destroyed the decoder or reset it (renewed)
};
