/*
 * Plays the far end of TCP connections on the loopback network and makes file descriptors scarce
 * on demand. The sockets are non-blocking, so Accept, Connect and Send retry inside
 * ui_test::WaitFor, which runs pending events between tries and lets code on the same thread
 * answer. A Socket is a bare descriptor that the caller ends with Close or Reset. Two globals
 * carry state between calls: what FreeHandleZero saves, RestoreHandleZero puts back, and what
 * ExhaustDescriptors takes, FreeDescriptors gives up.
 */
#include <QCoreApplication>
#include <QObject>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/test_peer.h"
#include "platform/ui_test.h"

namespace {

sockaddr_in Loopback(const char* dotted, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = inet_addr(dotted);
  return a;
}

int NewSocket() { return socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

// Copy of descriptor 0 while that is closed; -1 when there is nothing to put back.
int savedStdin = -1;
std::vector<int> placeholders;  // taken by ExhaustDescriptors

}  // namespace

// Port 0 lets the system choose a port, which LocalPort then tells.
test_peer::Socket test_peer::Listen(uint16_t port, int backlog) {
  int fd = NewSocket();
  if (fd < 0) return None;
  sockaddr_in a = Loopback("127.0.0.1", port);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, backlog) != 0) {
    close(fd);
    return None;
  }
  return Socket(fd);
}

// Binds on all interfaces, so a listener on any local IPv4 address makes it fail. The answer holds
// only for that moment, and a failure to get a socket also reads as not free.
bool test_peer::PortFree(uint16_t port) {
  int fd = NewSocket();
  if (fd < 0) return false;
  sockaddr_in a = Loopback("0.0.0.0", port);
  bool free = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return free;
}

uint16_t test_peer::LocalPort(Socket s) {
  sockaddr_in a{};
  socklen_t length = sizeof a;
  if (getsockname(int(s), reinterpret_cast<sockaddr*>(&a), &length) != 0) return 0;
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
  // On Linux an accepted socket does not inherit the listener's non-blocking mode, so the flags
  // are given again.
  const int fd = accept4(int(listener), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  return fd >= 0 ? Socket(fd) : None;
}

// `from` may be any 127.x.x.x address, which lets connections appear to come from different hosts.
// EINPROGRESS is the usual answer of a non-blocking connect, not a failure.
test_peer::Socket test_peer::StartConnect(uint16_t port, const std::string& from) {
  int fd = NewSocket();
  if (fd < 0) return None;
  sockaddr_in local = Loopback(from.c_str(), 0);
  sockaddr_in remote = Loopback("127.0.0.1", port);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      (connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && errno != EINPROGRESS)) {
    close(fd);
    return None;
  }
  return Socket(fd);
}

bool test_peer::ConnectDone(Socket s) {
  pollfd p{int(s), POLLOUT, 0};
  int error = 0;
  socklen_t length = sizeof error;
  // A refused connection turns writable too; only SO_ERROR tells it from an established one.
  return poll(&p, 1, 0) > 0 && getsockopt(int(s), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

test_peer::Socket test_peer::Connect(uint16_t port, const std::string& from, int timeoutMs) {
  Socket s = StartConnect(port, from);
  if (s == None) return None;
  int fd = int(s);
  bool done = ui_test::WaitFor(
      [&] {
        pollfd p{fd, POLLOUT, 0};
        return poll(&p, 1, 0) > 0;
      },
      timeoutMs);
  int error = 0;
  socklen_t length = sizeof error;
  if (!done || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
    close(fd);
    return None;
  }
  return s;
}

bool test_peer::Send(Socket s, const std::string& bytes, int timeoutMs) {
  size_t sent = 0;
  bool failed = false;
  ui_test::WaitFor(
      [&] {
        while (sent < bytes.size()) {
          // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE
          // and by default end the process.
          ssize_t n = send(int(s), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
          if (n > 0) {
            sent += size_t(n);
            continue;
          }
          // A full buffer ends only this try: `sent` keeps its place and the next try goes on from
          // there. Other errors end the wait at once.
          failed = !(errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
          return failed;
        }
        return true;
      },
      timeoutMs);
  return !failed && sent == bytes.size();
}

// Takes what has arrived without waiting. Bytes and `closed` can come from the same call, when the
// stream ends right behind the data.
std::string test_peer::Receive(Socket s, bool* closed) {
  std::string bytes;
  if (closed) *closed = false;
  char buffer[65536];
  for (;;) {
    ssize_t n = recv(int(s), buffer, sizeof buffer, 0);
    if (n > 0) {
      bytes.append(buffer, size_t(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
    if (closed) *closed = true;  // end of stream or reset
    break;
  }
  return bytes;
}

void test_peer::SetBuffers(Socket s, int bytes) {
  setsockopt(int(s), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  setsockopt(int(s), SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
}

void test_peer::Close(Socket s) { close(int(s)); }

void test_peer::Reset(Socket s) {
  // Lingering for zero seconds makes close drop unsent data and send a reset instead of an orderly
  // end.
  linger off{1, 0};
  setsockopt(int(s), SOL_SOCKET, SO_LINGER, &off, sizeof off);
  close(int(s));
}

bool test_peer::WaitNotificationPending(uintptr_t handle, int timeoutMs) {
  // The toolkit sees the same readiness on its next look at the descriptor.
  pollfd p{int(handle), POLLIN, 0};
  return poll(&p, 1, timeoutMs) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

bool test_peer::NotifierRunning() {
  QObject* application = QCoreApplication::instance();
  return application &&
         application->findChild<QObject*>(QStringLiteral("Socket"), Qt::FindDirectChildrenOnly) != nullptr;
}

void test_peer::FreeHandleZero() {
  if (fcntl(0, F_GETFD) >= 0) {
    // The copy goes to 3 or above, clear of the standard streams. The next descriptor opened then
    // gets 0, the lowest free number.
    savedStdin = fcntl(0, F_DUPFD_CLOEXEC, 3);
    close(0);
  }
}

void test_peer::RestoreHandleZero() {
  if (savedStdin < 0) return;
  dup2(savedStdin, 0);
  close(savedStdin);
  savedStdin = -1;
}

bool test_peer::LimitDescriptors(int headroom) {
  int highest = 2;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (dirent* e = readdir(d)) {
      int fd = std::atoi(e->d_name);
      if (fd > highest) highest = fd;
    }
    closedir(d);
  }
  rlimit limit{};
  // The limit is one past the highest number allowed: with 9 the highest open and a headroom of 4
  // it is 14, leaving 10 to 13 and any gaps below. The hard limit drops too, so an unprivileged
  // process cannot raise it again.
  limit.rlim_cur = limit.rlim_max = rlim_t(highest) + 1 + rlim_t(headroom);
  return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

int test_peer::ExhaustDescriptors() {
  int taken = 0;
  for (;;) {
    int fd = fcntl(0, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) fd = open("/dev/null", O_RDONLY | O_CLOEXEC);  // standard input may be closed
    if (fd < 0) break;
    placeholders.push_back(fd);
    ++taken;
  }
  return taken;
}

void test_peer::FreeDescriptors(int count) {
  // Asking for more than is held just empties the list.
  while (count-- > 0 && !placeholders.empty()) {
    close(placeholders.back());
    placeholders.pop_back();
  }
}

int64_t test_peer::ProcessCpuMicros() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return int64_t(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec +
         usage.ru_stime.tv_usec;
}
