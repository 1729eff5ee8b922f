/*
 * Registers three window classes and paints their windows. Main windows and panels share
 * ContainerProc, which only fills the background; group boxes use GroupBoxProc, which also draws a
 * frame and caption in WM_PAINT. Brush, font and colours come from the control behind the window,
 * with system defaults when there is none. RegisterWindowClasses has to run before a window of
 * these classes is created.
 */
#include <windows.h>

#include "platform/windows/control.h"

const wchar_t* const win::MainWindowClass = L"TcpTermWindow";
const wchar_t* const win::PanelClass = L"TcpTermPanel";
const wchar_t* const win::GroupBoxClass = L"TcpTermGroupBox";

namespace {

HBRUSH BrushOf(const ui::Control* control) {
  // The fallback is a system brush, so callers must not delete the result.
  return control && control->BackgroundBrush ? control->BackgroundBrush : GetSysColorBrush(COLOR_BTNFACE);
}

void EraseBackground(HWND window, HDC dc) {
  RECT r;
  GetClientRect(window, &r);
  FillRect(dc, &r, BrushOf(win::ControlOf(window)));
}

// Where a group box's caption begins, and the gap the frame leaves on either side of it.
constexpr int CaptionLeft = 8, CaptionGap = 2;

// An etched frame whose top runs through the middle of the caption.
void PaintGroupBox(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  const ui::Control* control = win::ControlOf(window);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, BrushOf(control));
  HFONT font = control && control->Font ? control->Font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HGDIOBJ previous = SelectObject(dc, font);
  TEXTMETRICW metrics;
  GetTextMetricsW(dc, &metrics);
  RECT frame = client;
  // With text 16 high the frame starts at 8, level with the middle of the caption.
  frame.top = metrics.tmHeight / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  std::wstring caption = win::WindowText(window);
  if (!caption.empty()) {
    SIZE extent;
    GetTextExtentPoint32W(dc, caption.c_str(), int(caption.size()), &extent);
    // The opaque fill wipes out the frame line behind the caption, so this has to follow DrawEdge.
    // A caption 40 wide clears 6 to 50.
    RECT behind{CaptionLeft - CaptionGap, 0, CaptionLeft + extent.cx + CaptionGap, metrics.tmHeight};
    SetBkColor(dc, control ? control->Background : GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, control ? control->TextColor : 0);
    ExtTextOutW(dc, CaptionLeft, 0, ETO_OPAQUE, &behind, caption.c_str(), UINT(caption.size()), nullptr);
  }
  SelectObject(dc, previous);
  EndPaint(window, &ps);
}

LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    EraseBackground(window, reinterpret_cast<HDC>(wParam));
    return 1;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK GroupBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_PAINT:
      PaintGroupBox(window);
      return 0;
    case WM_SETTEXT: {
      LRESULT result = DefWindowProcW(window, message, wParam, lParam);
      // Comes after the default procedure has stored the text, so that the repaint reads the new
      // caption.
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

void Register(const wchar_t* name, WNDPROC procedure, UINT style) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = procedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

}  // namespace

void win::RegisterWindowClasses() {
  Register(MainWindowClass, ContainerProc, 0);
  Register(PanelClass, ContainerProc, 0);
  // The frame depends on the size, so a resize has to repaint the whole box and not just the
  // uncovered strip.
  Register(GroupBoxClass, GroupBoxProc, CS_HREDRAW | CS_VREDRAW);
}
