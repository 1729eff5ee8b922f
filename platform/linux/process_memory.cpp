#include "platform/process_memory.h"

#include <cstdio>

uint64_t process_memory::PrivateBytes() {
  // Anonymous pages in memory and in swap, as /proc counts them in KiB.
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  uint64_t kib = 0;
  char line[128];
  while (std::fgets(line, sizeof line, status)) {
    unsigned long long value = 0;
    if (std::sscanf(line, "RssAnon: %llu", &value) == 1 || std::sscanf(line, "VmSwap: %llu", &value) == 1) kib += value;
  }
  std::fclose(status);
  return kib * 1024;
}
