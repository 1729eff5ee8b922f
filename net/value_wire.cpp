#include "net/value_wire.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "elements/take.h"

namespace {

// Shifts make the result independent of the machine's byte order: 258 in width 4 gives 02 01 00
// 00.
std::string LittleEndian(uint64_t value, size_t width) {
  std::string bytes(width, '\0');
  for (size_t i = 0; i < width; ++i) bytes[i] = char(uint8_t(value >> (8 * i)));
  return bytes;
}

uint64_t FromLittleEndian(const uint8_t* bytes, size_t width) {
  uint64_t value = 0;
  // Widened before the shift, because a byte promoted to int cannot be shifted by 32 or more.
  for (size_t i = 0; i < width; ++i) value |= uint64_t(bytes[i]) << (8 * i);
  return value;
}

constexpr uint32_t LongestValue = 0x7FFFFFFFu;  // byte counts are signed 32-bit on both ends

}  // namespace

OutgoingValue::OutgoingValue(Value& event, const Link& point, DataType type) : type_(type) {
  switch (type) {
    case DataType::Integer:
      bytes_ = LittleEndian(uint32_t(TakeInteger(event, point, 0)), 4);
      break;
    case DataType::String:
      bytes_ = TakeText(event, point, std::string());
      break;
    case DataType::Real: {
      double x = TakeReal(event, point, 0.0);
      uint64_t bits;
      std::memcpy(&bits, &x, sizeof bits);
      bytes_ = LittleEndian(bits, 8);
      break;
    }
    case DataType::Stream:
      stream_ = TakeStream(event, point, nullptr);
      if (stream_ && stream_->Size() <= LongestValue) bytes_ = LittleEndian(stream_->Size(), 4);
      break;
  }
}

size_t OutgoingValue::Parts(Part (&parts)[2]) const {
  const auto* bytes = reinterpret_cast<const uint8_t*>(bytes_.data());
  if (type_ != DataType::Stream) {
    if (bytes_.empty() || bytes_.size() > LongestValue) return 0;
    parts[0] = {bytes, int32_t(bytes_.size())};
    return 1;
  }
  if (!stream_ || stream_->Size() > LongestValue) return 0;
  stream_->Position = 0;
  parts[0] = {bytes, 4};
  if (stream_->Size() == 0) return 1;
  parts[1] = {stream_->Bytes.data(), int32_t(stream_->Size())};
  return 2;
}

void ValueDecoder::Reset() {
  // A Feed further up the stack now finds Current() false and stops, though the decoder is still
  // alive.
  life_.Renew();
  scalarBytes_ = 0;
  lengthBytes_ = 0;
  pendingLength_ = 0;
  pendingStream_.reset();
}

ValueDecoder::Result ValueDecoder::Feed(DataType type, const uint8_t* bytes, int32_t count, Sink& sink) {
  // A changed type discards partial bytes gathered under the old framing. This precedes the guard,
  // so it voids an outer Feed but not this one.
  if (type != type_) {
    Reset();
    type_ = type;
  }
  if (!bytes || count <= 0) return Result::Done;
  const Lifetime::Guard feed(life_);
  Result result = Result::Done;
  switch (type) {
    case DataType::Integer:
      Scalar(4, bytes, size_t(count), sink);
      break;
    case DataType::String: {
      Value value = MakeString(std::string(reinterpret_cast<const char*>(bytes), size_t(count)));
      sink.Deliver(value);
      break;
    }
    case DataType::Real:
      Scalar(8, bytes, size_t(count), sink);
      break;
    case DataType::Stream:
      result = Streams(bytes, size_t(count), sink, feed);
      break;
  }
  return feed.Alive() ? result : Result::Destroyed;
}

void ValueDecoder::Scalar(size_t width, const uint8_t* bytes, size_t count, Sink& sink) {
  // With 3 bytes of an Integer held and a chunk of 5, take is 1: the value is completed and the
  // other 4 bytes are dropped.
  size_t take = std::min(width - scalarBytes_, count);
  std::memcpy(scalar_ + scalarBytes_, bytes, take);
  scalarBytes_ = uint8_t(scalarBytes_ + take);
  if (scalarBytes_ < width) return;
  // Cleared before Deliver, since the sink may feed this decoder again or destroy it.
  scalarBytes_ = 0;
  uint64_t raw = FromLittleEndian(scalar_, width);
  Value value;
  if (width == 4) {
    value = MakeInteger(int32_t(uint32_t(raw)));
  } else {
    double x;
    std::memcpy(&x, &raw, sizeof x);
    value = MakeReal(x);
  }
  sink.Deliver(value);
}

ValueDecoder::Result ValueDecoder::Streams(const uint8_t* bytes, size_t count, Sink& sink,
                                           const Lifetime::Guard& feed) {
  while (count > 0) {
    if (!pendingStream_) {
      size_t take = std::min<size_t>(4u - lengthBytes_, count);
      std::memcpy(prefix_ + lengthBytes_, bytes, take);
      lengthBytes_ = uint8_t(lengthBytes_ + take);
      bytes += take;
      count -= take;
      if (lengthBytes_ < 4) break;
      pendingLength_ = uint32_t(FromLittleEndian(prefix_, 4));
      if (pendingLength_ > LongestValue) {
        // Renews the Lifetime without ending it, so Feed still passes Rejected on.
        Reset();
        return Result::Rejected;
      }
      pendingStream_ = std::make_unique<Stream>();
    }
    // A length of 0 makes take 0 and is delivered in this same pass, even when the prefix used up
    // the chunk.
    size_t take = std::min<size_t>(pendingLength_ - pendingStream_->Size(), count);
    if (take > 0) pendingStream_->Append(bytes, take);
    bytes += take;
    count -= take;
    sink.Progress(int32_t(pendingStream_->Position));
    // A sink running a nested loop may have fed this decoder meanwhile: look at the state afresh.
    if (!feed.Current()) return Result::Done;
    if (pendingStream_ && pendingStream_->Size() == pendingLength_) {
      // Moved out with the prefix count cleared, so a nested Feed starts on a new prefix and a
      // Reset cannot free the stream being delivered. It is freed when this block ends, so the
      // sink can use it only during Deliver.
      std::unique_ptr<Stream> value = std::move(pendingStream_);
      lengthBytes_ = 0;
      value->Position = 0;
      Value data = MakeStream(value.get());
      sink.Deliver(data);
      if (!feed.Current()) return Result::Done;
    }
  }
  return Result::Done;
}
