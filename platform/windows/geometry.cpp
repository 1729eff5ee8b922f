#include <windows.h>

#include <algorithm>

#include "platform/ui.h"
#include "platform/windows/control.h"

void ui::SetBounds(Control* control, const Rect& r) {
  if (!control || !control->Window) return;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (control->Kind == Kind::Label) {
    SetWindowPos(control->Window, nullptr, r.Left, r.Top, 0, 0, flags | SWP_NOSIZE);
    win::FitLabelToCaption(control);
    return;
  }
  SetWindowPos(control->Window, nullptr, r.Left, r.Top, std::max(0, r.Width), std::max(0, r.Height), flags);
}

ui::Rect ui::Bounds(Control* control) {
  if (!control || !control->Window) return {};
  RECT r;
  GetWindowRect(control->Window, &r);
  if (control->Parent) MapWindowPoints(nullptr, control->Parent->Window, reinterpret_cast<POINT*>(&r), 2);
  return {int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
}

void ui::ClientSize(Control* control, int& width, int& height) {
  width = height = 0;
  if (!control || !control->Window) return;
  RECT r;
  if (control->Kind == Kind::MainWindow) {
    GetClientRect(control->Window, &r);
  } else {
    GetWindowRect(control->Window, &r);
    OffsetRect(&r, -r.left, -r.top);
  }
  width = int(r.right);
  height = int(r.bottom);
}

void ui::ScreenSize(int& width, int& height) {
  width = GetSystemMetrics(SM_CXSCREEN);
  height = GetSystemMetrics(SM_CYSCREEN);
}
