/*
 * Picks how much log to keep; the length cap outranks the memory budget.
 */
#include "platform/log_limits.h"

#include <algorithm>

size_t log_limits::KeepNow(size_t length, uint64_t privateBytes) {
  if (length > Cap) return Kept;
  if (privateBytes <= MemoryBudget || length <= Least) return length;
  // 100 Ki characters would halve to 50 Ki, so Least lifts that to 64 Ki.
  return std::max(length / 2, Least);
}
