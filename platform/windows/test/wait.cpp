/*
 * Handles window events until a condition holds or time runs out, testing it at least once even
 * with a zero timeout.
 */
#include <windows.h>

#include "platform/ui_test.h"

bool ui_test::WaitFor(const std::function<bool()>& done, int timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    ui::ProcessPendingEvents();
    if (done()) return true;
    // Unsigned subtraction stays right when the tick count wraps to zero.
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= DWORD(timeoutMs)) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}
