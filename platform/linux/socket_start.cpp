#include "platform/sockets.h"

// POSIX sockets need no library start.
bool sockets::Start() { return true; }

void sockets::Stop() {}
