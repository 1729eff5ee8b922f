#include <windows.h>

#include <unordered_map>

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

// What a check box or radio button last answered about its state. Asking its window procedure costs
// half a microsecond under Wine, and a Send reads two boxes for every line of the memo: more than
// all the rest of a long Send. The state changes only while that procedure runs, and every call of
// it passes the procedure put before it here, which forgets the answer whenever a message other than
// the question itself comes through (on its way in and out: a change may come after a notification).
struct CheckState {
  const ui::Control* Control = nullptr;  // and its creation number: the handle may be another's later
  unsigned Serial = 0;
  WNDPROC Next = nullptr;  // the window's procedure before this one
  bool Known = false;
  bool Checked = false;
};
std::unordered_map<HWND, CheckState> checkStates;

LRESULT CALLBACK CheckStateProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = checkStates.find(window);
  if (it == checkStates.end()) return DefWindowProcW(window, message, wParam, lParam);
  const WNDPROC next = it->second.Next;
  if (message == BM_GETCHECK) return CallWindowProcW(next, window, message, wParam, lParam);
  it->second.Known = false;
  const LRESULT result = CallWindowProcW(next, window, message, wParam, lParam);
  it = checkStates.find(window);  // what ran meanwhile may have changed the table
  if (it != checkStates.end()) {
    it->second.Known = false;
    if (message == WM_NCDESTROY) checkStates.erase(it);
  }
  return result;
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
  if (!control || !control->Window) return false;
  HWND window = control->Window;
  CheckState& entry = checkStates[window];
  if (entry.Control != control || entry.Serial != control->Serial) {
    entry = CheckState{control, control->Serial, nullptr, false, false};
    entry.Next =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CheckStateProc)));
  }
  if (entry.Known) return entry.Checked;
  const bool checked = SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
  auto it = checkStates.find(window);
  if (it != checkStates.end()) {
    it->second.Checked = checked;
    it->second.Known = true;
  }
  return checked;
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
