/*
 * Reads and changes a control's visibility, check mark, read-only state and word wrap. The native
 * window holds these states, so queries ask it rather than a copy. Null controls and those without
 * a window are ignored, or read as false.
 */
#include <windows.h>

#include "platform/ui.h"
#include "platform/windows/control.h"

namespace {

bool HasStyle(const ui::Control* control, DWORD style) {
  return (DWORD(GetWindowLongPtrW(control->Window, GWL_STYLE)) & style) != 0;
}

// An edit's scrolling style is fixed at creation: the memo gets a new window in its place.
void RecreateWithStyle(ui::Control* control, DWORD style) {
  HWND old = control->Window;
  std::wstring text = win::WindowText(old);
  HWND fresh = win::ReplaceNativeWindow(control, style, DWORD(GetWindowLongPtrW(old, GWL_EXSTYLE)));
  if (!fresh) return;
  // Up only while the copied text goes in, covering whatever the window sends during that call.
  control->SettingText = true;
  SetWindowTextW(fresh, text.c_str());
  control->SettingText = false;
}

}  // namespace

void ui::SetVisible(Control* control, bool visible) {
  if (!control || !control->Window) return;
  // ShowWindow runs handlers before it returns, and one may destroy the control, so it is not
  // touched afterwards unless still alive.
  const Lifetime::Guard alive(control->Life);
  bool mainWindow = control->Kind == Kind::MainWindow;
  ShowWindow(control->Window, visible ? (mainWindow ? SW_SHOWNORMAL : SW_SHOWNA) : SW_HIDE);
  if (!alive.Alive()) return;
  if (visible && mainWindow && !control->ShownOnce) {
    control->ShownOnce = true;
    if (control->Events) control->Events->Shown();
  }
}

bool ui::Visible(Control* control) { return control && control->Window && HasStyle(control, WS_VISIBLE); }

void ui::SetChecked(Control* control, bool checked) {
  if (!control || !control->Window) return;
  // BM_SETCHECK changes one button only, so the other radio buttons under the same parent are
  // cleared here; unchecking leaves them alone.
  if (checked && control->Kind == Kind::RadioButton && control->Parent)
    for (Control* sibling : control->Parent->Children)
      if (sibling != control && sibling->Kind == Kind::RadioButton)
        SendMessageW(sibling->Window, BM_SETCHECK, BST_UNCHECKED, 0);
  SendMessageW(control->Window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool ui::Checked(Control* control) {
  return control && control->Window && SendMessageW(control->Window, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void ui::SetReadOnly(Control* control, bool readOnly) {
  if (control && control->Window) SendMessageW(control->Window, EM_SETREADONLY, readOnly, 0);
}

void ui::SetWordWrap(Control* control, bool wrap) {
  if (!control || !control->Window || control->Kind != Kind::Memo) return;
  constexpr DWORD sideways = ES_AUTOHSCROLL | WS_HSCROLL;
  // Without ES_AUTOHSCROLL the memo wraps: with the style set and wrap false, both sides are false
  // and the window is kept.
  if (!HasStyle(control, ES_AUTOHSCROLL) == wrap) return;
  DWORD style = DWORD(GetWindowLongPtrW(control->Window, GWL_STYLE));
  RecreateWithStyle(control, wrap ? style & ~sideways : style | sideways);
  win::ApplyTopInset(control);
}
