/*
 * Places and measures controls, and tells their hooks when a size has changed. A label takes only
 * its position from SetBounds and its size from its caption; other controls take both from the
 * rectangle. NotifyResized compares the window with the sizes stored in the control and runs the
 * hooks only on a difference.
 */
#include <windows.h>

#include <algorithm>

#include "platform/ui.h"
#include "platform/windows/control.h"

void win::FitToCaption(ui::Control* control) {
  if (control->Kind != ui::Kind::Label) return;
  std::wstring caption = WindowText(control->Window);
  HDC dc = GetDC(control->Window);
  HGDIOBJ previous = SelectObject(dc, control->Font ? control->Font : GetStockObject(DEFAULT_GUI_FONT));
  RECT r{0, 0, 0, 0};
  // An empty caption still takes the height of a line.
  DrawTextW(dc, caption.empty() ? L" " : caption.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, previous);
  ReleaseDC(control->Window, dc);
  int width = caption.empty() ? 0 : int(r.right);
  SetWindowPos(control->Window, nullptr, 0, 0, width, int(r.bottom), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void win::NotifyResized(ui::Control* control) {
  HWND window = control->Window;
  // A minimized window leaves the stored sizes alone, so coming back at the same size runs no
  // hooks.
  if (!window || IsIconic(window)) return;
  RECT outer, client;
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  SIZE size{outer.right - outer.left, outer.bottom - outer.top};
  SIZE clientSize{client.right, client.bottom};
  bool changed = size.cx != control->LastSize.cx || size.cy != control->LastSize.cy;
  if (control->Kind == ui::Kind::MainWindow)
    changed = changed || clientSize.cx != control->LastClientSize.cx || clientSize.cy != control->LastClientSize.cy;
  // Stored before the hooks run: a resize made by a hook is then compared with this size, not the
  // old one.
  control->LastSize = size;
  control->LastClientSize = clientSize;
  if (!changed) return;
  const Lifetime::Guard alive(control->Life);
  std::vector<ui::Hook*> hooks = control->Hooks;  // a hook may add or remove hooks
  for (ui::Hook* hook : hooks) {
    // A hook may destroy the control, so this comes before its list is read again.
    if (!alive.Alive()) return;
    if (std::find(control->Hooks.begin(), control->Hooks.end(), hook) != control->Hooks.end()) hook->Resized(control);
  }
}

void ui::SetBounds(Control* control, const Rect& r) {
  if (!control || !control->Window) return;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (control->Kind == Kind::Label) {
    SetWindowPos(control->Window, nullptr, r.Left, r.Top, 0, 0, flags | SWP_NOSIZE);
    win::FitToCaption(control);
    return;
  }
  SetWindowPos(control->Window, nullptr, r.Left, r.Top, std::max(0, r.Width), std::max(0, r.Height), flags);
}

ui::Rect ui::Bounds(Control* control) {
  if (!control || !control->Window) return {};
  RECT r;
  GetWindowRect(control->Window, &r);
  // Screen to parent client coordinates, as two corner points: left 110 with the parent's client
  // area starting at 100 gives 10.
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
