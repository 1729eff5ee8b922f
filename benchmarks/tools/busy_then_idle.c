// Kept busy on purpose: says "spinning" on stdout, spins on the CPU for MS milliseconds (for ever when MS
// is negative), then sleeps until it is ended. What the benchmarks take for idle is checked against it.
//   busy_then_idle MS
#include <stdio.h>
#include <stdlib.h>
#ifdef _WIN32
#include <windows.h>
static double now_ms(void) {
  LARGE_INTEGER frequency, count;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&count);
  return (double)count.QuadPart * 1000.0 / (double)frequency.QuadPart;
}
static void rest(void) { Sleep(INFINITE); }
#else
#include <time.h>
#include <unistd.h>
static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
static void rest(void) {
  for (;;) pause();
}
#endif

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  double ms = atof(argv[1]);
  puts("spinning");
  fflush(stdout);
  double start = now_ms();
  volatile unsigned long spins = 0;
  while (ms < 0 || now_ms() - start < ms) spins++;
  rest();
  return 0;
}
