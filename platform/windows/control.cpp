#include <windows.h>

#include <algorithm>
#include <unordered_map>

#include "platform/ui.h"
#include "platform/windows/control.h"
#include "platform/windows/control_kinds.h"
#include "platform/windows/rich_edit.h"
#include "platform/windows/rich_edit_class.h"

namespace {

// Holds a window exactly from AttachWindow to DetachWindow, so a lookup does not yield a control
// that has been freed.
std::unordered_map<HWND, ui::Control*> controlsByWindow;
unsigned nextSerial = 0;

}  // namespace

std::wstring win::WindowText(HWND window) {
  int length = GetWindowTextLengthW(window);
  // One extra place for the terminator the call writes; the resize then cuts the text to the count
  // really copied, as the announced length may be too large.
  std::wstring text(size_t(length) + 1, L'\0');
  text.resize(size_t(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

bool win::IsTextEntry(ui::Kind kind) {
  return kind == ui::Kind::Edit || kind == ui::Kind::Memo || kind == ui::Kind::RichEdit;
}

ui::Control* win::TopLevelOf(ui::Control* control) {
  while (control->Parent) control = control->Parent;
  return control;
}

ui::Control* win::ControlOf(HWND window) {
  auto found = controlsByWindow.find(window);
  return found == controlsByWindow.end() ? nullptr : found->second;
}

ui::Control* win::ControlAround(HWND window) {
  // GA_PARENT stops at real parents and does not follow owners, so the walk ends with null above
  // the desktop window.
  for (; window; window = GetAncestor(window, GA_PARENT))
    if (ui::Control* control = ControlOf(window)) return control;
  return nullptr;
}

HWND win::CreateNativeWindow(ui::Control* control, DWORD style, DWORD exStyle) {
  HWND parent = control->Parent ? control->Parent->Window : nullptr;
  return CreateWindowExW(exStyle, NativeKindOf(control->Kind).ClassName, L"", style, 0, 0, 0, 0, parent, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

void win::AttachWindow(ui::Control* control, HWND window) {
  control->Window = window;
  controlsByWindow[window] = control;
  // Through the window's own procedure slot and user data: every message reaches us with a plain
  // indirect call, where a comctl32 subclass looks up a window property first.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
  // Swapped in after the user data is set, because ControlProc finds the control there and hands
  // everything to DefWindowProcW while it is null.
  control->NativeProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProc)));
  SendMessageW(window, WM_SETFONT,
               reinterpret_cast<WPARAM>(control->Font ? control->Font : GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  // A limit of zero lifts the edit control's default cap on typed text to the largest it supports.
  if (control->Kind == ui::Kind::Edit || control->Kind == ui::Kind::Memo) SendMessageW(window, EM_SETLIMITTEXT, 0, 0);
}

HWND win::ReplaceNativeWindow(ui::Control* control, DWORD style, DWORD exStyle) {
  HWND old = control->Window;
  ui::Rect r = ui::Bounds(control);
  bool focused = GetFocus() == old;
  // Made before the old window is touched, so a failure leaves the control as it was.
  HWND fresh = CreateNativeWindow(control, style, exStyle);
  if (!fresh) return nullptr;
  // Placed directly behind the old window, the new one inherits its z-order position once that is
  // destroyed.
  SetWindowPos(fresh, old, r.Left, r.Top, r.Width, r.Height, SWP_NOACTIVATE);
  // Detached first, so the old window's last messages go to its own procedure and cannot detach
  // the control a second time.
  DetachWindow(control);
  DestroyWindow(old);
  AttachWindow(control, fresh);
  if (focused) SetFocus(fresh);
  return fresh;
}

void win::DetachWindow(ui::Control* control) {
  // Makes a repeated call harmless: during Destroy, WM_NCDESTROY normally detaches already and the
  // explicit call then finds nothing to do.
  if (!control->Window) return;
  SetWindowLongPtrW(control->Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(control->NativeProc));
  SetWindowLongPtrW(control->Window, GWLP_USERDATA, 0);
  control->NativeProc = nullptr;
  controlsByWindow.erase(control->Window);
  control->Window = nullptr;
}

ui::Control* ui::Create(Kind kind, Control* parent, Events* events) {
  if ((kind == Kind::MainWindow) != (parent == nullptr)) return nullptr;
  auto* control = new Control;
  control->Kind = kind;
  control->Events = events;
  control->Parent = parent;
  control->Serial = nextSerial++;
  control->Background = GetSysColor(win::IsTextEntry(kind) ? COLOR_WINDOW : COLOR_BTNFACE);
  control->BackgroundBrush = GetSysColorBrush(win::IsTextEntry(kind) ? COLOR_WINDOW : COLOR_BTNFACE);
  control->TextColor = GetSysColor(COLOR_WINDOWTEXT);
  win::NativeKind native = win::NativeKindOf(kind);
  HWND window = win::CreateNativeWindow(control, native.Style, native.ExStyle);
  if (!window) {
    delete control;
    return nullptr;
  }
  // A control made later lies over its older siblings, as the designer placed it.
  if (parent) SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  win::AttachWindow(control, window);
  if (parent) parent->Children.push_back(control);
  if (kind == Kind::MainWindow) win::MainWindowCreated(control);
  if (kind == Kind::RichEdit) {
    win::PrepareRichEdit(control->Window, control->Background);
    control->Log = std::make_unique<win::RichLog>(control);
  }
  return control;
}

void ui::Destroy(Control* control) {
  if (!control || control->Destroyed) return;
  std::vector<Control*> children = control->Children;
  for (auto child = children.rbegin(); child != children.rend(); ++child) Destroy(*child);
  control->Destroyed = true;
  control->Events = nullptr;
  control->Hooks.clear();
  if (control->Kind == Kind::MainWindow) win::MainWindowDestroyed(control);
  if (control->Parent) {
    auto& siblings = control->Parent->Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), control), siblings.end());
    control->Parent = nullptr;
  }
  control->PendingAppend.clear();
  control->PendingReplace = false;
  win::ForgetLogWork(control);
  HWND window = control->Window;
  if (window) DestroyWindow(window);
  win::DetachWindow(control);
  if (control->Font) DeleteObject(control->Font);
  delete control;
}

void ui::AddHook(Control* control, Hook* hook) {
  if (!control || !hook || control->Destroyed) return;
  // A hook is listed once however often it is added, so a single RemoveHook takes it out.
  if (std::find(control->Hooks.begin(), control->Hooks.end(), hook) == control->Hooks.end())
    control->Hooks.push_back(hook);
}

void ui::RemoveHook(Control* control, Hook* hook) {
  if (!control) return;
  control->Hooks.erase(std::remove(control->Hooks.begin(), control->Hooks.end(), hook), control->Hooks.end());
}
