#pragma once
// What the system counts as this process's own memory.
#include <cstdint>

namespace process_memory {

// Private bytes: memory that belongs to this process alone, in memory or swapped out (on Windows the
// private usage the system reports, which Wine takes from the same anonymous pages); 0 when unknown.
uint64_t PrivateBytes();

}  // namespace process_memory
