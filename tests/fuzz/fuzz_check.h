#pragma once
// A property that a fuzz target asserts: when it does not hold, the input is a finding.
#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void FuzzFailure(const char* file, int line, const char* condition, const char* what) {
  std::fprintf(stderr, "%s:%d: property broken: %s (%s)\n", file, line, what, condition);
  std::abort();
}

// Checked in every build type: the fuzz build is optimised and defines NDEBUG.
#define FUZZ_CHECK(condition, what)                                      \
  do {                                                                   \
    if (!(condition)) FuzzFailure(__FILE__, __LINE__, #condition, what); \
  } while (0)
