// A plain sender: connects to 127.0.0.1:PORT, waits for one byte from the peer, then sends each line
// of FILE and after it "\r\n", as two sends, as the program's Send does with its memo; then waits for
// the peer to close.
//   plain_send_loop PORT FILE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "plain_socket.h"

int main(int argc, char** argv) {
  if (argc != 3 || !plain_start()) return 2;
  FILE* f = fopen(argv[2], "rb");
  if (!f) return 2;
  fseek(f, 0, SEEK_END);
  long size = ftell(f);
  fseek(f, 0, SEEK_SET);
  char* text = malloc((size_t)size + 1);
  if (fread(text, 1, (size_t)size, f) != (size_t)size) return 2;
  fclose(f);
  text[size] = 0;
  plain_socket s = plain_connect(atoi(argv[1]));
  if (s == PLAIN_INVALID) return 1;
  char go;
  if (recv(s, &go, 1, 0) != 1) return 1;
  for (char* line = text;;) {
    char* end = strchr(line, '\n');
    int length = end ? (int)(end - line) : (int)strlen(line);
    if (!plain_send_all(s, line, length) || !plain_send_all(s, "\r\n", 2)) return 1;
    if (!end) break;
    line = end + 1;
  }
  while (recv(s, &go, 1, 0) > 0) {
  }
  plain_close(s);
  return 0;
}
