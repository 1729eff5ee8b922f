// The few socket calls the plain baselines use, on WinSock 1.1 or POSIX.
#pragma once
#include <string.h>
#ifdef _WIN32
#define FD_SETSIZE 16384
#include <windows.h>
#include <winsock.h>
typedef SOCKET plain_socket;
#define PLAIN_INVALID INVALID_SOCKET
static inline int plain_start(void) {
  WSADATA wsa;
  return WSAStartup(MAKEWORD(1, 1), &wsa) == 0;
}
static inline void plain_close(plain_socket s) { closesocket(s); }
static inline void plain_nonblocking(plain_socket s) {
  u_long on = 1;
  ioctlsocket(s, FIONBIO, &on);
}
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
typedef int plain_socket;
#define PLAIN_INVALID (-1)
static inline int plain_start(void) { return 1; }
static inline void plain_close(plain_socket s) { close(s); }
static inline void plain_nonblocking(plain_socket s) { fcntl(s, F_SETFL, fcntl(s, F_GETFL) | O_NONBLOCK); }
#endif

static inline plain_socket plain_listen(int port, int backlog) {
  plain_socket s = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in at;
  memset(&at, 0, sizeof at);
  at.sin_family = AF_INET;
  at.sin_port = htons((unsigned short)port);
  at.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(s, (struct sockaddr*)&at, sizeof at) != 0 || listen(s, backlog) != 0) {
    plain_close(s);
    return PLAIN_INVALID;
  }
  return s;
}

static inline plain_socket plain_connect(int port) {
  plain_socket s = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in to;
  memset(&to, 0, sizeof to);
  to.sin_family = AF_INET;
  to.sin_port = htons((unsigned short)port);
  to.sin_addr.s_addr = inet_addr("127.0.0.1");
  if (connect(s, (struct sockaddr*)&to, sizeof to) != 0) {
    plain_close(s);
    return PLAIN_INVALID;
  }
  return s;
}

// Sends all of it, waiting while the peer is slow; 0 when the connection failed.
static inline int plain_send_all(plain_socket s, const char* data, int length) {
  while (length > 0) {
    int n = send(s, data, length, 0);
    if (n <= 0) return 0;
    data += n;
    length -= n;
  }
  return 1;
}
