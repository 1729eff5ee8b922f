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
// A trim for the budget keeps at least this many characters, unless even these would not fit beside
// the memory that is not the log's.
constexpr size_t Floor = size_t(1) << 20;
// A line that never ends is kept as blocks of about this many characters: a toolkit lays out a whole
// block again on every change to it, and each append would cost the whole line's length.
constexpr size_t BlockLength = 1024;

// How many of its newest characters a log of `length` characters keeps for the memory budget, with
// the process at `privateBytes`, of which `othersBytes` are not the log's (what the process held
// before the log had text): `length` when nothing has to go.
size_t KeepWithinBudget(size_t length, uint64_t privateBytes, uint64_t othersBytes);

}  // namespace log_limits
