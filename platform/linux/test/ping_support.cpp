/*
 * Lets ping tests watch ICMP echo requests, count open descriptors and run again under chosen
 * network settings. The watch collects requests on a raw socket and reports their payload sizes.
 * For a re-run, a forked child enters a new network namespace, sets it up and executes the same
 * test program with a filter, while the parent gathers its output and exit code. The settings must
 * be written before the exec, as the new program image starts with them in place.
 */
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/ping_test_support.h"

namespace {

constexpr uintptr_t NoSocket = ~uintptr_t(0);
constexpr int NotMade = 125;  // exit code of a re-run whose network could not be made

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void GiveUp(const char* why) {
  write(2, why, std::strlen(why));
  _exit(NotMade);
}

// A short write counts as failure, since the kernel takes such a setting in one piece.
bool WriteSetting(const char* path, const char* value) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = write(fd, value, std::strlen(value)) == ssize_t(std::strlen(value));
  close(fd);
  return written;
}

// A new network namespace starts with its loopback down. The flags are read first so that adding
// IFF_UP keeps the others.
bool BringLoopbackUp() {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ifreq request{};
  std::strcpy(request.ifr_name, "lo");
  bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags |= IFF_UP;
  up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  close(fd);
  return up;
}

}  // namespace

// Returns -1 when the directory cannot be listed.
int ping_test::OpenHandleCount() {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return -1;
  int count = 0;
  while (const dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') ++count;
  closedir(dir);
  return count - 1;  // the listing's own descriptor
}

// Opening a raw socket needs privilege; when it is refused, the object still exists and Opened()
// is false.
ping_test::EchoRequestWatch::EchoRequestWatch(const std::string& dottedAddress)
    : socket_(NoSocket), addressBE_(inet_addr(dottedAddress.c_str())) {
  const int fd = socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd >= 0) socket_ = uintptr_t(fd);
}

ping_test::EchoRequestWatch::~EchoRequestWatch() {
  if (Opened()) close(int(socket_));
}

bool ping_test::EchoRequestWatch::Opened() const { return socket_ != NoSocket; }

// Empties the socket's queue, so each request is reported once.
std::vector<int> ping_test::EchoRequestWatch::TakeRequestSizes() {
  std::vector<int> sizes;
  if (!Opened()) return sizes;
  std::vector<uint8_t> packet(0x10000 + 60);  // the longest datagram with the longest IP header
  for (;;) {
    const ssize_t got = recv(int(socket_), packet.data(), packet.size(), 0);
    if (got < 0) return sizes;  // drained
    if (size_t(got) < sizeof(iphdr)) continue;
    iphdr ip;
    std::memcpy(&ip, packet.data(), sizeof ip);
    // The IP header gives its length in 32-bit words: 5 means 20 bytes. A datagram of 60 bytes
    // then yields 60 - 20 - 8 = 32 bytes of payload.
    const size_t headerLength = size_t(ip.ihl) * 4;
    if (ip.daddr != addressBE_ || size_t(got) < headerLength + sizeof(icmphdr)) continue;
    if (packet[headerLength] != ICMP_ECHO) continue;
    sizes.push_back(int(size_t(got) - headerLength - sizeof(icmphdr)));
  }
}

// An unreadable setting counts as false.
bool ping_test::LoopbackIgnoresEcho() {
  std::ifstream setting("/proc/sys/net/ipv4/icmp_echo_ignore_all");
  int value = 0;
  return setting >> value && value == 1;
}

ping_test::Rerun ping_test::RerunInOwnNetwork(const OwnNetwork& network, const std::string& filter) {
  Rerun run;
  char self[4096];
  const ssize_t selfLength = readlink("/proc/self/exe", self, sizeof self - 1);
  if (selfLength <= 0) {
    run.Report = "the test program cannot find itself";
    return run;
  }
  self[selfLength] = '\0';
  const std::string filterOption = "--gtest_filter=" + filter;
  const char* ignoreEcho = network.LoopbackIgnoresEcho ? "1" : "0";
  // Every group may open ICMP datagram sockets, or none may (the default of a new namespace).
  const char* pingGroups = network.UnprivilegedEcho ? "0 2147483647" : "1 0";

  int output[2];
  // The exec closes both pipe ends, but the copies at 1 and 2 stay open for the re-run's output.
  if (pipe2(output, O_CLOEXEC) != 0) {
    run.Report = "no pipe for the re-run's output";
    return run;
  }
  const pid_t child = fork();
  if (child == 0) {
    dup2(output[1], 1);
    dup2(output[1], 2);
    // Done in the child, so the parent keeps its own network.
    if (unshare(CLONE_NEWNET) != 0) GiveUp("no network namespace of its own: unshare(CLONE_NEWNET) was refused\n");
    if (!BringLoopbackUp()) GiveUp("the loopback of the new network namespace cannot be brought up\n");
    if (!WriteSetting("/proc/sys/net/ipv4/icmp_echo_ignore_all", ignoreEcho) ||
        !WriteSetting("/proc/sys/net/ipv4/ping_group_range", pingGroups))
      GiveUp("the ICMP settings of the new network namespace cannot be written\n");
    execl(self, self, filterOption.c_str(), "--gtest_color=no", static_cast<char*>(nullptr));
    GiveUp("the test program cannot be started again\n");
  }
  // The parent's write end must go, or read would never see the end of the output.
  close(output[1]);
  if (child < 0) {
    close(output[0]);
    run.Report = "no process for the re-run";
    return run;
  }
  char chunk[4096];
  // Reading to the end comes before waitpid; a child with more output than the pipe holds would
  // otherwise block and never exit.
  for (ssize_t got; (got = read(output[0], chunk, sizeof chunk)) != 0;) {
    if (got > 0)
      run.Report.append(chunk, size_t(got));
    else if (errno != EINTR)
      break;
  }
  close(output[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const bool exited = WIFEXITED(status);
  // Exit code 125 means not made; 0 means made and passed; 1 means made but failed. Death by a
  // signal counts as made and failed, with the signal added to the report.
  run.Made = !(exited && WEXITSTATUS(status) == NotMade);
  run.Passed = exited && WEXITSTATUS(status) == 0;
  if (!exited) run.Report += "\nthe re-run ended by signal " + std::to_string(WTERMSIG(status));
  return run;
}
