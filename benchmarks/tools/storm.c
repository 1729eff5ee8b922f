// Many loopback clients of one server: connects N of them, at most INFLIGHT connects at a time, holds
// them, and counts what each receives.
//   storm HOST PORT N INFLIGHT CONNECT_TIMEOUT_MS
// prints "connected OK FAILED MS" when every connect has ended, then takes commands on stdin:
//   expect BYTES GRACE_MS -> "received EXACT MORE LESS LAST" once every client has BYTES or the grace
//                            after the last arrival ends; LAST is the monotonic ms of the last byte
//   close                 -> "closed"   (every client closes)
//   quit
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

typedef struct {
  int fd;
  int state;  // 0 waiting, 1 connecting, 2 connected, 3 failed
  double started;
  long received;
} Client;

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void raise_fd_limit(void) {
  struct rlimit r;
  if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
  }
}

static int start_connect(Client* c, const struct sockaddr_in* to, int ep, int index) {
  c->fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  c->started = now_ms();
  if (c->fd < 0) {
    c->state = 3;
    return 0;
  }
  int r = connect(c->fd, (const struct sockaddr*)to, sizeof *to);
  if (r < 0 && errno != EINPROGRESS) {
    close(c->fd);
    c->fd = -1;
    c->state = 3;
    return 0;
  }
  struct epoll_event e = {.events = EPOLLOUT, .data.u32 = (unsigned)index};
  epoll_ctl(ep, EPOLL_CTL_ADD, c->fd, &e);
  c->state = 1;
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: storm HOST PORT N INFLIGHT CONNECT_TIMEOUT_MS\n");
    return 2;
  }
  raise_fd_limit();
  setvbuf(stdout, NULL, _IOLBF, 0);
  struct sockaddr_in to = {.sin_family = AF_INET, .sin_port = htons((unsigned short)atoi(argv[2]))};
  if (inet_pton(AF_INET, argv[1], &to.sin_addr) != 1) return 2;
  int n = atoi(argv[3]), inflight = atoi(argv[4]);
  double timeout = atof(argv[5]);
  if (n < 0 || inflight < 1) return 2;
  Client* clients = calloc((size_t)n + 1, sizeof *clients);
  int ep = epoll_create1(0);
  int next = 0, pending = 0, ok = 0, failed = 0;
  double start = now_ms();
  struct epoll_event events[256];
  while (ok + failed < n) {
    while (pending < inflight && next < n) pending += start_connect(&clients[next], &to, ep, next), next++;
    failed = 0;
    for (int i = 0; i < next; i++) failed += clients[i].state == 3;
    int got = epoll_wait(ep, events, 256, 10);
    for (int k = 0; k < got; k++) {
      Client* c = &clients[events[k].data.u32];
      if (c->state != 1) continue;
      int err = 0;
      socklen_t len = sizeof err;
      getsockopt(c->fd, SOL_SOCKET, SO_ERROR, &err, &len);
      pending--;
      if (err) {
        epoll_ctl(ep, EPOLL_CTL_DEL, c->fd, NULL);
        close(c->fd);
        c->fd = -1;
        c->state = 3;
        continue;
      }
      c->state = 2;
      ok++;
      struct epoll_event e = {.events = EPOLLIN, .data.u32 = events[k].data.u32};
      epoll_ctl(ep, EPOLL_CTL_MOD, c->fd, &e);
    }
    double t = now_ms();
    for (int i = 0; i < next; i++)
      if (clients[i].state == 1 && t - clients[i].started > timeout) {
        epoll_ctl(ep, EPOLL_CTL_DEL, clients[i].fd, NULL);
        close(clients[i].fd);
        clients[i].fd = -1;
        clients[i].state = 3;
        pending--;
      }
    failed = 0;
    for (int i = 0; i < next; i++) failed += clients[i].state == 3;
  }
  printf("connected %d %d %.3f\n", ok, failed, now_ms() - start);

  char line[256];
  char buf[65536];
  while (fgets(line, sizeof line, stdin)) {
    long bytes;
    double grace;
    if (sscanf(line, "expect %ld %lf", &bytes, &grace) == 2) {
      for (int i = 0; i < n; i++) clients[i].received = 0;
      double last = 0, quiet_since = now_ms();
      for (;;) {
        int complete = 1;
        for (int i = 0; i < n; i++)
          if (clients[i].state == 2 && clients[i].received < bytes) complete = 0;
        double t = now_ms();
        if ((complete || last) && t - quiet_since > grace) break;
        if (!last && t - quiet_since > 600000) break;  // nothing arrives at all
        int got = epoll_wait(ep, events, 256, 5);
        for (int k = 0; k < got; k++) {
          Client* c = &clients[events[k].data.u32];
          ssize_t r = recv(c->fd, buf, sizeof buf, 0);
          if (r > 0) {
            c->received += r;
            last = quiet_since = now_ms();
          } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
            epoll_ctl(ep, EPOLL_CTL_DEL, c->fd, NULL);
            close(c->fd);
            c->fd = -1;
            c->state = 3;
          }
        }
      }
      int exact = 0, more = 0, less = 0;
      for (int i = 0; i < n; i++) {
        if (clients[i].state == 1 || clients[i].fd < 0) {
          less += clients[i].state != 0;
          continue;
        }
        if (clients[i].received == bytes)
          exact++;
        else if (clients[i].received > bytes)
          more++;
        else
          less++;
      }
      printf("received %d %d %d %.3f\n", exact, more, less, last);
    } else if (strncmp(line, "close", 5) == 0) {
      for (int i = 0; i < n; i++)
        if (clients[i].fd >= 0) close(clients[i].fd), clients[i].fd = -1, clients[i].state = 0;
      puts("closed");
    } else if (strncmp(line, "quit", 4) == 0) {
      break;
    } else {
      puts("error");
    }
  }
  return 0;
}
