// WinSock 1.1 calls with the outcomes the socket layer reads; notifications come from socket_notifier.
#include <winsock.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/blocking_wait.h"
#include "platform/sockets.h"
#include "platform/windows/socket_notifier.h"

namespace {

using sockets::Handle;

// The reserved handle: given up for a moment when no other can be had, to take a pending connection
// and close it at once, rather than leave it pending and have WinSock post its FD_ACCEPT again.
SOCKET spare = INVALID_SOCKET;
std::vector<Handle> starved;  // listeners registered without FD_ACCEPT until a handle closes

bool Exhausted(int error) { return error == WSAEMFILE || error == WSAENOBUFS; }

void Forget(Handle h) {
  starved.erase(std::remove(starved.begin(), starved.end(), h), starved.end());
  win::Unselect(h);
}

sockaddr_in AddressOf(uint16_t port, uint32_t addressBE) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = addressBE;
  return a;
}

}  // namespace

void sockets::CreateNotifier(Dispatch d) {
  win::StartNotifier(d);
  spare = socket(AF_INET, SOCK_STREAM, 0);
}

void sockets::DestroyNotifier() {
  win::StopNotifier();
  starved.clear();
  if (spare != INVALID_SOCKET) closesocket(spare);
  spare = INVALID_SOCKET;
}

sockets::Handle sockets::OpenStream() {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  return s == INVALID_SOCKET ? NoHandle : Handle(s);
}

bool sockets::Bind(Handle h, uint16_t port, uint32_t addressBE) {
  sockaddr_in a = AddressOf(port, addressBE);
  return bind(SOCKET(h), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

void sockets::Listen(Handle h, int backlog) { listen(SOCKET(h), backlog); }

bool sockets::Connect(Handle h, uint16_t port, uint32_t addressBE) {
  // Waited for in slices, so that the window is repainted meanwhile.
  const SOCKET s = SOCKET(h);
  u_long nonBlocking = 1;
  if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) return false;
  sockaddr_in a = AddressOf(port, addressBE);
  bool connected = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  if (!connected && WSAGetLastError() == WSAEWOULDBLOCK) {
    bool succeeded = false;
    const bool ended = blocking_wait::Until([s, &succeeded](int waitMs) {
      fd_set done, failed;
      FD_ZERO(&done);
      FD_SET(s, &done);
      FD_ZERO(&failed);
      FD_SET(s, &failed);
      timeval wait{waitMs / 1000, (waitMs % 1000) * 1000};
      if (select(0, nullptr, &done, &failed, &wait) <= 0) return false;
      int error = 0;
      int length = sizeof error;
      succeeded = FD_ISSET(s, &done) && !FD_ISSET(s, &failed) &&
                  getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == 0 && error == 0;
      return true;
    });
    connected = ended && succeeded;
  }
  u_long blocking = 0;  // as the layer expects before it registers the socket
  ioctlsocket(s, FIONBIO, &blocking);
  return connected;
}

sockets::Handle sockets::Accept(Handle listener, uint32_t& peerAddressBE, Accepted& outcome) {
  sockaddr_in a{};
  int length = sizeof a;
  SOCKET s = accept(SOCKET(listener), reinterpret_cast<sockaddr*>(&a), &length);
  if (s != INVALID_SOCKET) {
    // The new socket inherits the listener's registration; until the layer registers it, a close of
    // its peer must not be posted under a handle that no socket has yet (its FD_CLOSE would be lost).
    // And Wine closes a connection inside accept when its peer reset it meanwhile, so this handle value
    // may have been that connection's a moment ago, with a notification of it still queued.
    win::DisownInherited(Handle(s));
    peerAddressBE = a.sin_addr.s_addr;
    outcome = Accepted::Connection;
    return Handle(s);
  }
  int error = WSAGetLastError();
  if (Exhausted(error) && spare != INVALID_SOCKET) {
    closesocket(spare);
    s = accept(SOCKET(listener), nullptr, nullptr);
    error = WSAGetLastError();
    if (s != INVALID_SOCKET) closesocket(s);  // the peer sees its connection closed
    spare = socket(AF_INET, SOCK_STREAM, 0);
    if (s != INVALID_SOCKET) {
      outcome = Accepted::Refused;
      return NoHandle;
    }
  }
  if (error == WSAEWOULDBLOCK) {
    outcome = Accepted::NonePending;
  } else if (Exhausted(error)) {
    // Not even the spare helped: FD_ACCEPT waits for a handle to close rather than come again for
    // the same connection at once.
    outcome = Accepted::Starved;
    if (win::Selected(listener)) {
      win::Select(listener, FD_CLOSE);
      starved.push_back(listener);
    }
  } else if (error == WSAEINVAL || error == WSAENOTSOCK || error == WSAEOPNOTSUPP) {
    outcome = Accepted::NonePending;  // not a listening socket (any more)
  } else {
    outcome = Accepted::Failed;  // that connection broke before it was taken (reset, aborted)
  }
  return NoHandle;
}

int sockets::Send(Handle h, const void* bytes, int count, bool& wouldBlock) {
  wouldBlock = false;
  int n = send(SOCKET(h), static_cast<const char*>(bytes), count, 0);
  if (n != SOCKET_ERROR) return n;
  wouldBlock = WSAGetLastError() == WSAEWOULDBLOCK;
  return -1;
}

int sockets::Recv(Handle h, void* bytes, int count) {
  int n = recv(SOCKET(h), static_cast<char*>(bytes), count, 0);
  return n == SOCKET_ERROR ? -1 : n;
}

int sockets::Available(Handle h) {
  u_long n = 0;
  if (ioctlsocket(SOCKET(h), FIONREAD, &n) != 0) return -1;
  return n > u_long(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(n);
}

void sockets::CloseSocket(Handle h) {
  Forget(h);
  closesocket(SOCKET(h));
  // A handle is free again: the spare comes back first, then the listeners that waited for one.
  if (spare == INVALID_SOCKET && win::NotifierRunning()) spare = socket(AF_INET, SOCK_STREAM, 0);
  if (starved.empty()) return;
  std::vector<Handle> waiting;
  waiting.swap(starved);
  for (Handle listener : waiting) {
    if (win::Selected(listener)) win::Select(listener, MaskListening);
  }
}

void sockets::AsyncSelect(Handle h, int mask) {
  if (mask == 0) {
    Forget(h);
    return;
  }
  win::Select(h, mask);
  if ((mask & FD_CLOSE) && !(mask & FD_ACCEPT)) {
    // A connection whose peer ended it before it was registered (while it waited to be handed on)
    // gets no FD_CLOSE of its own under Wine when it was reset: one is posted as WinSock would.
    char probe;
    int n = recv(SOCKET(h), &probe, 1, MSG_PEEK);
    if (n == 0 || (n == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK)) win::Post(h, FD_CLOSE);
  }
}

uint32_t sockets::InetAddr(const std::string& dotted) {
  if (dotted.find('\0') != std::string::npos) return NoAddress;
  return inet_addr(dotted.c_str());
}
