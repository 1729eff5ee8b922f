// A plain server with the program's backlog, the system's longest: accepts every client of PORT at once, reads and
// drops what they send, and each time a connection comes to CONTROL_PORT sends TEXT and then "\r\n"
// to every client, as two sends each, as the program's Send does.
//   plain_accept_send PORT CONTROL_PORT TEXT
#include <stdlib.h>
#include <string.h>

#include "plain_socket.h"
#ifndef _WIN32
#include <poll.h>
#include <sys/resource.h>
#endif

static plain_socket* clients;
static int count, capacity;

static void add(plain_socket s) {
  if (count == capacity) {
    capacity = capacity ? capacity * 2 : 1024;
    clients = realloc(clients, sizeof *clients * (size_t)capacity);
  }
  clients[count++] = s;
}

static void drop(int i) {
  plain_close(clients[i]);
  clients[i] = clients[--count];
}

static void send_to_all(const char* text) {
  for (int i = 0; i < count; i++) plain_send_all(clients[i], text, (int)strlen(text));
  for (int i = 0; i < count; i++) plain_send_all(clients[i], "\r\n", 2);
}

// Reads what a client sent; false when it has closed.
static int drain(plain_socket s) {
  char buf[4096];
  int n = recv(s, buf, sizeof buf, 0);
  return n > 0;
}

int main(int argc, char** argv) {
  if (argc != 4 || !plain_start()) return 2;
#ifndef _WIN32
  struct rlimit r;
  if (getrlimit(RLIMIT_NOFILE, &r) == 0) {
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
  }
#endif
  plain_socket server = plain_listen(atoi(argv[1]), 0x7FFFFFFF);
  plain_socket control = plain_listen(atoi(argv[2]), 0x7FFFFFFF);
  if (server == PLAIN_INVALID || control == PLAIN_INVALID) return 1;
  plain_nonblocking(server);
  for (;;) {
#ifdef _WIN32
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(server, &readable);
    FD_SET(control, &readable);
    for (int i = 0; i < count; i++) FD_SET(clients[i], &readable);
    if (select(0, &readable, NULL, NULL, NULL) <= 0) continue;
    int server_ready = FD_ISSET(server, &readable), control_ready = FD_ISSET(control, &readable);
    for (int i = count - 1; i >= 0; i--)
      if (FD_ISSET(clients[i], &readable) && !drain(clients[i])) drop(i);
#else
    struct pollfd* fds = malloc(sizeof *fds * (size_t)(count + 2));
    fds[0].fd = server, fds[0].events = POLLIN;
    fds[1].fd = control, fds[1].events = POLLIN;
    for (int i = 0; i < count; i++) fds[i + 2].fd = clients[i], fds[i + 2].events = POLLIN;
    int listed = count;
    if (poll(fds, (nfds_t)listed + 2, -1) <= 0) {
      free(fds);
      continue;
    }
    int server_ready = fds[0].revents & POLLIN, control_ready = fds[1].revents & POLLIN;
    for (int i = listed - 1; i >= 0; i--)
      if (fds[i + 2].revents && !drain(clients[i])) drop(i);
    free(fds);
#endif
    if (server_ready)
      for (;;) {
        plain_socket s = accept(server, NULL, NULL);
        if (s == PLAIN_INVALID) break;
        add(s);
      }
    if (control_ready) {
      plain_socket s = accept(control, NULL, NULL);
      if (s != PLAIN_INVALID) plain_close(s);
      send_to_all(argv[3]);
    }
  }
}
