#pragma once
// The wait inside a call that blocks the one thread (a connect, a name lookup): it has a bound, and
// meanwhile the windows are repainted when uncovered and show a wait cursor, while no input is
// handled, no socket notification is dispatched and nothing else that reaches the elements runs.
// What was held (input, a close request, a resize) is handled after the wait, in order, as after a
// call that blocked outright.
#include <functional>

namespace blocking_wait {

// What WinSock's defaults allow a connect that gets no answer: the SYN and two retries, 3 + 6 + 12 s.
// A name lookup gets as long.
constexpr int GiveUpMs = 21000;

// A call that ends within this is answered as a plain blocking call would be: nothing repainted, no
// wait cursor, so a refused loopback connect or a name from the hosts file shows no flicker.
constexpr int QuickMs = 50;

// Waits until `ended` answers true, or `timeoutMs` passed. `ended(waitMs)` looks whether the call has
// ended, waiting for that at most `waitMs` (0: not at all). Answers whether it ended.
bool Until(const std::function<bool(int waitMs)>& ended, int timeoutMs = GiveUpMs);

}  // namespace blocking_wait
