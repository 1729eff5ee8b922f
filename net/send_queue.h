#pragma once
// The bytes written to a socket and not yet sent, oldest first, kept in blocks: a long queue grows
// without being copied again, and a short one takes no more room than its bytes.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class SendQueue {
 public:
  void Append(const uint8_t* bytes, size_t count);
  size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  // The oldest queued bytes that lie in one piece: as many as one send may take; count 0 when empty.
  const uint8_t* Front(size_t& count) const;
  void Drop(size_t count);  // the oldest `count` bytes, at most those Front answered
  void Clear();             // and the room they took

 private:
  // Bytes are appended to the newest block until it holds this many; a longer write is a block alone.
  static constexpr size_t BlockBytes = size_t(256) << 10;
  std::deque<std::vector<uint8_t>> blocks_;
  size_t sent_ = 0;  // of the oldest block
  size_t size_ = 0;
};
