#include <windows.h>

#include <chrono>

#include "platform/ui.h"
#include "platform/windows/control.h"

namespace {

ui::Control* mainWindow = nullptr;
bool loopEnded = false;

// Posted messages always come before input and paint, and socket notifications are posted (an
// FD_READ again after every read, an FD_ACCEPT per connection): under a storm that never ends, input,
// paint and the logs' turn still come after at most this much of them.
constexpr std::chrono::milliseconds PostedTurn{15};
// What one turn of input or paint takes at most: a flood of pointer moves does not hold the loop either.
constexpr int InputPerTurn = 256;
constexpr int PaintsPerTurn = 64;
// Marks the end of what was posted before a ProcessPendingEvents; wParam is that call's number.
constexpr UINT PendingEndMessage = WM_APP + 0x3F00;

using Clock = std::chrono::steady_clock;

void EndMessageLoop() {
  loopEnded = true;
  // Wakes a waiting GetMessage so the loop sees the end at once.
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

unsigned pendingCalls = 0;     // ProcessPendingEvents calls that posted their end mark
unsigned pendingEndsSeen = 0;  // the highest of those marks handled, by any call

// Takes one message that `filter` (PM_QS_ flags, or 0 for any) lets through; false when none
// waits or when it was the one to quit.
bool DispatchNext(UINT filter = 0) {
  MSG msg;
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | filter)) return false;
  if (msg.message == WM_QUIT) {
    loopEnded = true;
    return false;
  }
  if (msg.hwnd == nullptr && msg.message == PendingEndMessage) {
    if (unsigned(msg.wParam) > pendingEndsSeen) pendingEndsSeen = unsigned(msg.wParam);
    return true;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

// The input that waits, then the paint, then the logs' slice, whatever posted messages wait meanwhile.
void InputAndPaintTurn() {
  for (int i = 0; i < InputPerTurn && !loopEnded && DispatchNext(PM_QS_INPUT); ++i) {
  }
  for (int i = 0; i < PaintsPerTurn && !loopEnded && DispatchNext(PM_QS_PAINT); ++i) {
  }
  if (!loopEnded) win::RunLogTurn();
}

}  // namespace

void win::MainWindowCreated(ui::Control* window) {
  if (mainWindow) return;
  mainWindow = window;
  loopEnded = false;
}

void win::MainWindowDestroyed(ui::Control* window) {
  if (mainWindow == window) mainWindow = nullptr;
}

void win::MainWindowClosed(ui::Control* window) {
  if (mainWindow == window) EndMessageLoop();
}

void ui::RunMessageLoop() {
  // The logs' work runs while nothing waits in the queue, and at every turn of input and paint: work
  // that posted itself again would otherwise keep both waiting for as long as it lasts.
  Clock::time_point turnDue = Clock::now() + PostedTurn;
  while (!loopEnded) {
    if (Clock::now() >= turnDue) {
      InputAndPaintTurn();
      turnDue = Clock::now() + PostedTurn;
      continue;
    }
    if (DispatchNext() || loopEnded) continue;
    // Nothing waits, input and paint included: they have just had their turn.
    if (!win::RunLogTurn()) WaitMessage();
    turnDue = Clock::now() + PostedTurn;
  }
}

void ui::ProcessPendingEvents() {
  // Everything posted before this call, then what its handling posts in turn (a control's own
  // follow-up, an FD_READ after a read) for one slice more: under a storm the queue is never empty.
  // Then the input and paint that wait.
  const unsigned call = ++pendingCalls;
  if (PostThreadMessageW(GetCurrentThreadId(), PendingEndMessage, WPARAM(call), 0)) {
    while (pendingEndsSeen < call && DispatchNext()) {
    }
  }
  const Clock::time_point sliceEnd = Clock::now() + PostedTurn;
  while (!loopEnded && Clock::now() < sliceEnd && DispatchNext()) {
  }
  InputAndPaintTurn();
}
