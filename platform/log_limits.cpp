#include "platform/log_limits.h"

#include <algorithm>

size_t log_limits::KeepWithinBudget(size_t length, uint64_t privateBytes, uint64_t othersBytes) {
  if (privateBytes <= MemoryBudget || length == 0) return length;
  const size_t half = length / 2, floor = std::min(length, Floor);
  // Memory that is not the log's is over the budget by itself: no trim keeps it, none empties the log.
  if (othersBytes >= MemoryBudget || privateBytes <= othersBytes) return std::max(half, floor);
  // How many characters fit beside the rest, at what the log's characters take now.
  const uint64_t share = privateBytes - othersBytes;
  const uint64_t fits = (MemoryBudget - othersBytes) * length / share;
  return fits >= floor ? std::max(half, floor) : half;
}
