#include <winsock.h>

#include "platform/sockets.h"

namespace {
int startCount = 0;
}

bool sockets::Start() {
  bool ok = true;
  if (startCount == 0) {
    WSADATA data;
    ok = WSAStartup(MAKEWORD(1, 1), &data) == 0;
  }
  ++startCount;  // counted whether or not the start succeeded, so Stop always balances
  return ok;
}

void sockets::Stop() {
  if (startCount > 0 && --startCount == 0) WSACleanup();
}
