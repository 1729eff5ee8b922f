#include "net/send_queue.h"

#include <algorithm>

void SendQueue::Append(const uint8_t* bytes, size_t count) {
  if (count == 0) return;
  if (blocks_.empty() || blocks_.back().size() + count > BlockBytes) {
    // A queue past its first block is a long one: its later blocks take their room at once rather
    // than copy their bytes again each time they grow.
    const bool longQueue = !blocks_.empty();
    blocks_.emplace_back();
    if (longQueue) blocks_.back().reserve(std::max(BlockBytes, count));
  }
  std::vector<uint8_t>& block = blocks_.back();
  block.insert(block.end(), bytes, bytes + count);
  size_ += count;
}

const uint8_t* SendQueue::Front(size_t& count) const {
  if (blocks_.empty()) {
    count = 0;
    return nullptr;
  }
  count = blocks_.front().size() - sent_;
  return blocks_.front().data() + sent_;
}

void SendQueue::Drop(size_t count) {
  if (blocks_.empty()) return;
  const size_t left = blocks_.front().size() - sent_;
  if (count > left) count = left;
  sent_ += count;
  size_ -= count;
  if (sent_ == blocks_.front().size()) {
    blocks_.pop_front();
    sent_ = 0;
  }
}

void SendQueue::Clear() {
  std::deque<std::vector<uint8_t>>().swap(blocks_);
  sent_ = 0;
  size_ = 0;
}
