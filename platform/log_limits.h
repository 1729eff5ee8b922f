#pragma once
// How much the received-data log keeps, on both builds: a cap of characters, and a budget of the
// process's private memory, since a toolkit's control may take a hundred times the text itself.
#include <cstddef>
#include <cstdint>

namespace log_limits {

// Past this many characters the oldest text goes, down to the newest Kept.
constexpr size_t Cap = size_t(8) << 20;
constexpr size_t Kept = size_t(4) << 20;
// Past this many private bytes the log keeps only the newer half of what it holds. A 32-bit process
// has 2 GiB of address space; this leaves more than half of it for what the system and the toolkit
// take beside the log, for the peaks of layout and of a copy, and for the gaps of a fragmented heap.
constexpr uint64_t MemoryBudget = uint64_t(512) << 20;
// A log this short is not what fills the memory; it is never trimmed for the budget.
constexpr size_t Least = size_t(64) << 10;
// A line that never ends is kept as blocks of about this many characters: a toolkit lays out a whole
// block again on every change to it, and each append would cost the whole line's length.
constexpr size_t BlockLength = 1024;

// How many of its newest characters a log of `length` characters keeps, with the process at
// `privateBytes`: `length` when nothing has to go.
size_t KeepNow(size_t length, uint64_t privateBytes);

}  // namespace log_limits
