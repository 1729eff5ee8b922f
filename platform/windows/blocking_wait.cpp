#include <windows.h>

#include <algorithm>

#include "platform/blocking_wait.h"

namespace {

// The longest a finished call waits to be noticed; a paint is handled as soon as it is due.
constexpr DWORD SliceMs = 20;
// A window whose painting never validates it asks again at once; a slice stops after so many.
constexpr int PaintsPerSlice = 256;

// Only painting is taken from the queue: input, posted messages (the socket notifications among
// them) and timers stay there in their order, for the loop to handle once the call has returned.
void Repaint() {
  MSG msg;
  for (int i = 0; i < PaintsPerSlice && PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE | PM_QS_PAINT); ++i)
    DispatchMessageW(&msg);
}

}  // namespace

bool blocking_wait::Until(const std::function<bool(int waitMs)>& ended, int timeoutMs) {
  const DWORD start = GetTickCount();
  if (ended(std::min(timeoutMs, QuickMs))) return true;
  // No mouse message is taken meanwhile, so nothing asks for the window's own cursor back.
  HCURSOR before = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  bool done = false;
  for (;;) {
    Repaint();
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= DWORD(timeoutMs)) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min(SliceMs, DWORD(timeoutMs) - elapsed), QS_PAINT);
    if (ended(0)) {
      done = true;
      break;
    }
  }
  SetCursor(before);
  return done;
}
