// What the test peer does the same over either system's sockets: its waits and the choice of free ports.
#include <chrono>

#include "platform/test_peer.h"
#include "platform/ui_test.h"

std::string test_peer::ReceiveExactly(Socket s, size_t count, int timeoutMs) {
  std::string bytes;
  bool closed = false;
  ui_test::WaitFor(
      [&] {
        bytes += Receive(s, &closed);
        return closed || bytes.size() >= count;
      },
      timeoutMs);
  return bytes;
}

bool test_peer::WaitClosed(Socket s, int timeoutMs) {
  bool closed = false;
  ui_test::WaitFor(
      [&] {
        Receive(s, &closed);
        return closed;
      },
      timeoutMs);
  return closed;
}

uint16_t test_peer::FreePort() {
  // Below 32768, where neither system's outgoing connections get their ports; each test process starts
  // at a place of its own, so processes running side by side rarely try the same port.
  constexpr uint16_t First = 20000, Count = 12000;
  static unsigned next = unsigned(std::chrono::steady_clock::now().time_since_epoch().count() / 1000);
  for (unsigned tries = 0; tries < Count; ++tries) {
    const uint16_t port = uint16_t(First + next++ % Count);
    if (PortFree(port)) return port;
  }
  return 0;
}
