// A plain sender: makes COUNT connections (1 when not given) to 127.0.0.1:PORT, waits for one byte from
// the peer of the first, then sends each line of FILE and after it "\r\n", as two sends, to each peer in
// turn, as the program's Send does with its memo for every client; then waits for the peers to close.
//   plain_send_loop PORT FILE [COUNT]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "plain_socket.h"

int main(int argc, char** argv) {
  if ((argc != 3 && argc != 4) || !plain_start()) return 2;
  int count = argc == 4 ? atoi(argv[3]) : 1;
  if (count < 1 || count > 64) return 2;
  FILE* f = fopen(argv[2], "rb");
  if (!f) return 2;
  fseek(f, 0, SEEK_END);
  long size = ftell(f);
  fseek(f, 0, SEEK_SET);
  char* text = malloc((size_t)size + 1);
  if (fread(text, 1, (size_t)size, f) != (size_t)size) return 2;
  fclose(f);
  text[size] = 0;
  plain_socket peers[64];
  for (int i = 0; i < count; i++) {
    peers[i] = plain_connect(atoi(argv[1]));
    if (peers[i] == PLAIN_INVALID) return 1;
  }
  char go;
  if (recv(peers[0], &go, 1, 0) != 1) return 1;
  for (char* line = text;;) {
    char* end = strchr(line, '\n');
    int length = end ? (int)(end - line) : (int)strlen(line);
    for (int i = 0; i < count; i++)
      if (!plain_send_all(peers[i], line, length) || !plain_send_all(peers[i], "\r\n", 2)) return 1;
    if (!end) break;
    line = end + 1;
  }
  for (int i = 0; i < count; i++) {
    while (recv(peers[i], &go, 1, 0) > 0) {
    }
    plain_close(peers[i]);
  }
  return 0;
}
