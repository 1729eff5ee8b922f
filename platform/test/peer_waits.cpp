// Waits of the test peer, the same over either system's sockets.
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
