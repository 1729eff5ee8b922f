#include "net/value_wire.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "elements/take.h"

namespace {

std::string LittleEndian(uint64_t value, size_t width) {
  std::string bytes(width, '\0');
  for (size_t i = 0; i < width; ++i) bytes[i] = char(uint8_t(value >> (8 * i)));
  return bytes;
}

uint64_t FromLittleEndian(const uint8_t* bytes, size_t width) {
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= uint64_t(bytes[i]) << (8 * i);
  return value;
}

constexpr uint32_t LongestValue = 0x7FFFFFFFu;  // byte counts are signed 32-bit on both ends

}  // namespace

TOutgoingValue::TOutgoingValue(TData& event, const TLink& point, TDataType type) : type_(type) {
  switch (type) {
    case TDataType::Integer:
      bytes_ = LittleEndian(uint32_t(TakeInteger(event, point, 0)), 4);
      break;
    case TDataType::String:
      bytes_ = TakeText(event, point, std::string());
      break;
    case TDataType::Real: {
      double x = TakeReal(event, point, 0.0);
      uint64_t bits;
      std::memcpy(&bits, &x, sizeof bits);
      bytes_ = LittleEndian(bits, 8);
      break;
    }
    case TDataType::Stream:
      stream_ = TakeStream(event, point, nullptr);
      break;
  }
}

void TOutgoingValue::WriteTo(const std::function<void(const uint8_t* bytes, int32_t count)>& write) const {
  if (type_ != TDataType::Stream) {
    if (!bytes_.empty() && bytes_.size() <= LongestValue)
      write(reinterpret_cast<const uint8_t*>(bytes_.data()), int32_t(bytes_.size()));
    return;
  }
  if (!stream_ || stream_->Size() > LongestValue) return;
  stream_->Position = 0;
  std::string prefix = LittleEndian(stream_->Size(), 4);
  write(reinterpret_cast<const uint8_t*>(prefix.data()), 4);
  if (stream_->Size() > 0) write(stream_->Bytes.data(), int32_t(stream_->Size()));
}

TValueDecoder::~TValueDecoder() { life_->Destroyed = true; }

void TValueDecoder::Reset() {
  ++life_->Resets;
  scalarBytes_ = 0;
  lengthBytes_ = 0;
  pendingLength_ = 0;
  pendingStream_.reset();
}

TValueDecoder::TResult TValueDecoder::Feed(TDataType type, const uint8_t* bytes, int32_t count, TSink& sink) {
  if (type != type_) {
    Reset();
    type_ = type;
  }
  if (!bytes || count <= 0) return TResult::Done;
  const TFeed feed{life_, life_->Resets};
  TResult result = TResult::Done;
  switch (type) {
    case TDataType::Integer:
      Scalar(4, bytes, size_t(count), sink);
      break;
    case TDataType::String: {
      TData value = MakeString(std::string(reinterpret_cast<const char*>(bytes), size_t(count)));
      sink.Value(value);
      break;
    }
    case TDataType::Real:
      Scalar(8, bytes, size_t(count), sink);
      break;
    case TDataType::Stream:
      result = Streams(bytes, size_t(count), sink, feed);
      break;
  }
  return feed.Life->Destroyed ? TResult::Destroyed : result;
}

void TValueDecoder::Scalar(size_t width, const uint8_t* bytes, size_t count, TSink& sink) {
  size_t take = std::min(width - scalarBytes_, count);
  std::memcpy(scalar_ + scalarBytes_, bytes, take);
  scalarBytes_ = uint8_t(scalarBytes_ + take);
  if (scalarBytes_ < width) return;
  scalarBytes_ = 0;
  uint64_t raw = FromLittleEndian(scalar_, width);
  TData value;
  if (width == 4) {
    value = MakeInteger(int32_t(uint32_t(raw)));
  } else {
    double x;
    std::memcpy(&x, &raw, sizeof x);
    value = MakeReal(x);
  }
  sink.Value(value);
}

TValueDecoder::TResult TValueDecoder::Streams(const uint8_t* bytes, size_t count, TSink& sink,
                                              const TFeed& feed) {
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
        Reset();
        return TResult::Rejected;
      }
      pendingStream_ = std::make_unique<TStream>();
    }
    size_t take = std::min<size_t>(pendingLength_ - pendingStream_->Size(), count);
    if (take > 0) pendingStream_->Append(bytes, take);
    bytes += take;
    count -= take;
    sink.Progress(int32_t(pendingStream_->Position));
    // A sink running a nested loop may have fed this decoder meanwhile: look at the state afresh.
    if (feed.Ended()) return TResult::Done;
    if (pendingStream_ && pendingStream_->Size() == pendingLength_) {
      std::unique_ptr<TStream> value = std::move(pendingStream_);
      lengthBytes_ = 0;
      value->Position = 0;
      TData data = MakeStream(value.get());
      sink.Value(data);
      if (feed.Ended()) return TResult::Done;
    }
  }
  return TResult::Done;
}
