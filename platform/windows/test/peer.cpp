/*
 * Lets a test act as the other end of a TCP connection and look at the socket notifications queued
 * for its own thread. The sockets do not block, so accepting, connecting and sending are tried
 * again through ui_test::WaitFor until they succeed, fail or run out of time. A socket handed to
 * the caller must go back through Close or Reset, which also give up its start of WinSock; a
 * failed attempt releases its own socket and returns None.
 */
#include <winsock.h>

#include <cstring>
#include <vector>

#include "platform/test_peer.h"
#include "platform/ui_test.h"

namespace {

// Each peer socket holds its own start of WinSock, so none outlives the sockets.
SOCKET NewSocket() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return INVALID_SOCKET;
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET) {
    WSACleanup();
    return INVALID_SOCKET;
  }
  u_long on = 1;
  ioctlsocket(s, FIONBIO, &on);
  return s;
}

// The socket is closed first, while WinSock is still started. A second call for the same socket
// would take away a start that another socket holds.
void Release(SOCKET s) {
  closesocket(s);
  WSACleanup();
}

// TRUE goes on to the next window and FALSE ends the search, so the first match is kept. A longer
// class name is cut to 15 characters and cannot equal "Socket".
BOOL CALLBACK KeepIfNotifyWindow(HWND window, LPARAM result) {
  char name[16] = {};
  if (GetClassNameA(window, name, sizeof name) == 0 || lstrcmpA(name, "Socket") != 0) return TRUE;
  *reinterpret_cast<HWND*>(result) = window;
  return FALSE;
}

// The notification window of this thread: other programs on the desktop (tests run side by side)
// may have a window of the same class, whose messages this thread cannot see.
HWND OwnNotifyWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), KeepIfNotifyWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

sockaddr_in Loopback(const char* dotted, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = inet_addr(dotted);
  return a;
}

// Asks once without waiting, as the timeout is zero. A refused connection shows up in the error
// set, so true means only that the attempt is over; `failed` tells how it ended and is left
// untouched when the answer is false.
bool Ready(SOCKET s, bool write, bool* failed = nullptr) {
  fd_set set, errors;
  FD_ZERO(&set);
  FD_ZERO(&errors);
  FD_SET(s, &set);
  FD_SET(s, &errors);
  timeval now{0, 0};
  if (select(0, write ? nullptr : &set, write ? &set : nullptr, &errors, &now) <= 0) return false;
  if (failed) *failed = FD_ISSET(s, &errors);
  return true;
}

}  // namespace

test_peer::Socket test_peer::Listen(uint16_t port, int backlog) {
  SOCKET s = NewSocket();
  if (s == INVALID_SOCKET) return None;
  sockaddr_in a = Loopback("127.0.0.1", port);
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, backlog) != 0) {
    Release(s);
    return None;
  }
  return Socket(s);
}

bool test_peer::PortFree(uint16_t port) {
  SOCKET s = NewSocket();
  if (s == INVALID_SOCKET) return false;
  sockaddr_in a = Loopback("0.0.0.0", port);
  bool free = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  Release(s);
  return free;
}

uint16_t test_peer::LocalPort(Socket s) {
  sockaddr_in a{};
  int length = sizeof a;
  if (getsockname(SOCKET(s), reinterpret_cast<sockaddr*>(&a), &length) != 0) return 0;
  return ntohs(a.sin_port);
}

test_peer::Socket test_peer::Accept(Socket listener, int timeoutMs) {
  Socket accepted = None;
  ui_test::WaitFor(
      [&] {
        accepted = AcceptWaiting(listener);
        return accepted != None;
      },
      timeoutMs);
  return accepted;
}

test_peer::Socket test_peer::AcceptWaiting(Socket listener) {
  SOCKET accepted = accept(SOCKET(listener), nullptr, nullptr);
  if (accepted == INVALID_SOCKET) return None;
  WSADATA data;
  WSAStartup(0x0101, &data);  // the accepted socket holds its own start, released with it
  u_long on = 1;
  ioctlsocket(accepted, FIONBIO, &on);
  return Socket(accepted);
}

test_peer::Socket test_peer::StartConnect(uint16_t port, const std::string& from) {
  SOCKET s = NewSocket();
  if (s == INVALID_SOCKET) return None;
  // Port 0 lets the system choose the local port, while `from` fixes the address the listener
  // sees, such as 127.0.0.2.
  sockaddr_in local = Loopback(from.c_str(), 0);
  sockaddr_in remote = Loopback("127.0.0.1", port);
  if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      (connect(s, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && WSAGetLastError() != WSAEWOULDBLOCK)) {
    Release(s);
    return None;
  }
  return Socket(s);
}

// False covers both an attempt still under way and one that failed.
bool test_peer::ConnectDone(Socket s) {
  bool failed = false;
  return Ready(SOCKET(s), true, &failed) && !failed;
}

test_peer::Socket test_peer::Connect(uint16_t port, const std::string& from, int timeoutMs) {
  Socket started = StartConnect(port, from);
  if (started == None) return None;
  SOCKET s = SOCKET(started);
  bool failed = false;
  bool done = ui_test::WaitFor([&] { return Ready(s, true, &failed); }, timeoutMs);
  if (!done || failed) {
    Release(s);
    return None;
  }
  return started;
}

bool test_peer::Send(Socket s, const std::string& bytes, int timeoutMs) {
  size_t sent = 0;
  bool failed = false;
  ui_test::WaitFor(
      [&] {
        while (sent < bytes.size()) {
          int n = send(SOCKET(s), bytes.data() + sent, int(bytes.size() - sent), 0);
          if (n > 0) {
            sent += size_t(n);
            continue;
          }
          // A full buffer returns false, so the next try goes on from `sent`: with 60000 of 100000
          // bytes taken, it starts at byte 60000. Another error returns true to end the wait
          // early, and `failed` then tells it from success.
          failed = WSAGetLastError() != WSAEWOULDBLOCK;
          return failed;
        }
        return true;
      },
      timeoutMs);
  return !failed && sent == bytes.size();
}

// Takes what has already arrived and does not wait. Bytes that came before the end of the stream
// are still returned when `closed` is set.
std::string test_peer::Receive(Socket s, bool* closed) {
  std::string bytes;
  if (closed) *closed = false;
  char buffer[65536];
  for (;;) {
    int n = recv(SOCKET(s), buffer, sizeof buffer, 0);
    if (n > 0) {
      bytes.append(buffer, size_t(n));
      continue;
    }
    if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) break;
    if (closed) *closed = true;  // end of stream or reset
    break;
  }
  return bytes;
}

void test_peer::SetBuffers(Socket s, int bytes) {
  setsockopt(SOCKET(s), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
  setsockopt(SOCKET(s), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
}

void test_peer::Close(Socket s) { Release(SOCKET(s)); }

void test_peer::Reset(Socket s) {
  // Lingering switched on with a time of zero makes closesocket reset the connection instead of
  // ending the stream normally.
  linger off{1, 0};
  setsockopt(SOCKET(s), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&off), sizeof off);
  Release(SOCKET(s));
}

bool test_peer::WaitNotificationPending(uintptr_t handle, int timeoutMs) {
  HWND window = OwnNotifyWindow();
  if (!window) return false;
  DWORD start = GetTickCount();
  for (;;) {
    // Another socket's notification may stand first: look at all of them, then put them back in order.
    std::vector<MSG> queued;
    MSG msg;
    while (PeekMessageA(&msg, window, WM_USER, WM_USER, PM_REMOVE)) queued.push_back(msg);
    bool found = false;
    for (const MSG& m : queued) {
      // The loop runs on after a match, because each message taken out has to be posted again.
      // WinSock puts the socket's handle in wParam.
      found = found || m.wParam == WPARAM(handle);
      PostMessageA(window, m.message, m.wParam, m.lParam);
    }
    if (found) return true;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (GetTickCount() - start >= DWORD(timeoutMs)) return false;
    Sleep(1);
  }
}

bool test_peer::NotifierRunning() {
  if (!OwnNotifyWindow()) return false;
  // Made without NewSocket, whose own start of WinSock would hide that nobody else had started it.
  // An error other than WSANOTINITIALISED still shows that it is started.
  SOCKET probe = socket(AF_INET, SOCK_STREAM, 0);
  if (probe == INVALID_SOCKET) return WSAGetLastError() != WSANOTINITIALISED;
  closesocket(probe);
  return true;
}
