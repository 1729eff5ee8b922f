/*
 * Reads back from the controls what their user sees: text with its line breaks, runs of equal
 * format, the scroll position, the display and the cursor. RichRuns finds the runs by selecting
 * ranges and asking whether their format is uniform, so it saves the selection first and restores
 * it at the end. Without a control or its window, the readers return an empty, zero, false or
 * default answer. PaintWatch instead hooks into a window and reports its paints for as long as the
 * watch lives.
 */
#include <windows.h>

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>

#include "platform/ui_test.h"
#include "platform/windows/codepage.h"
#include "platform/windows/control.h"
#include "platform/windows/rich_edit.h"

namespace {

constexpr DWORD RunAttributes = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
constexpr UINT Utf16 = 1200;  // the code page lengths are counted in

struct Format {
  COLORREF Color = 0;
  DWORD Effects = 0;
  bool operator==(const Format& o) const { return Color == o.Color && Effects == o.Effects; }
};

// The format of characters from..to, or false when they differ in any attribute of a run.
bool UniformFormat(HWND rich, LONG from, LONG to, Format& format) {
  // The format can only be asked for a selection, so this moves the user's; the caller has to save
  // and restore it.
  win::SelectRange(rich, from, to);
  CHARFORMAT2W f{};
  f.cbSize = sizeof f;
  SendMessageW(rich, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&f));
  // The control sets a mask bit only when that attribute is the same throughout the selection, so
  // one missing bit means a mixed range.
  if ((f.dwMask & RunAttributes) != RunAttributes) return false;
  // With the automatic colour, crTextColor does not hold what is drawn, so the system's window
  // text colour stands in.
  format.Color = f.dwEffects & CFE_AUTOCOLOR ? GetSysColor(COLOR_WINDOWTEXT) : f.crTextColor;
  format.Effects = f.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE);
  return true;
}

bool SameRun(HWND rich, LONG from, LONG to, const Format& first) {
  Format f;
  return UniformFormat(rich, from, to, f) && f == first;
}

// The end of the run that starts at `from`: doubling steps, then halving back.
LONG RunEnd(HWND rich, LONG from, LONG length, const Format& first) {
  // The run is known to reach `good` and known not to reach `bad`. For a run of 6 characters from
  // 0 in a text of 20, `good` goes 1, 2, 4 and 8 fails; halving then accepts 6, rejects 7 and
  // returns 6. A run that lasts to the end leaves `good` at `length`, and no halving is needed.
  LONG good = from + 1, step = 1;
  LONG bad = length + 1;
  while (good < length) {
    LONG next = std::min(length, good + step);
    if (!SameRun(rich, from, next, first)) {
      bad = next;
      break;
    }
    good = next;
    step *= 2;
  }
  while (bad - good > 1 && good < length) {
    LONG middle = good + (bad - good) / 2;
    if (SameRun(rich, from, middle, first))
      good = middle;
    else
      bad = middle;
  }
  return good;
}

std::wstring TextRange(HWND rich, LONG from, LONG to) {
  // One character more than the range, for the null the control writes after the text.
  std::wstring text(size_t(to - from) + 1, L'\0');
  TEXTRANGEW range{{from, to}, text.data()};
  text.resize(size_t(SendMessageW(rich, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range))));
  // The control ends a paragraph with CR; a reader sees a line break.
  for (wchar_t& c : text)
    if (c == L'\r') c = L'\n';
  return text;
}

// A reader sees a line break where the text has CR LF (and, in the log, a lone CR).
std::wstring ReadersLineBreaks(const std::wstring& text, bool loneCrBreaks) {
  std::wstring read;
  read.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // With "a\r\nb\rc", a rich edit gives three lines. A memo gives two, as its lone CR stays in
    // the text as it is.
    bool crlf = text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n';
    if (crlf || (loneCrBreaks && text[i] == L'\r')) {
      read += L'\n';
      if (crlf) ++i;
    } else {
      read += text[i];
    }
  }
  return read;
}

bool SameFormat(const ui_test::Run& a, const ui_test::Run& b) {
  return a.Color == b.Color && a.Bold == b.Bold && a.Italic == b.Italic && a.Underline == b.Underline;
}

// A line end belongs to the run it ends, whatever format the control gave the mark itself.
void MoveLineEndsToTheRunTheyEnd(std::vector<ui_test::Run>& runs) {
  std::vector<ui_test::Run> moved;
  for (ui_test::Run& run : runs) {
    // A run of nothing but line breaks finds no other character, and the minimum turns that into
    // its whole length. It then goes entirely to the run before it and is dropped. The first run
    // keeps its leading breaks, having none before it.
    size_t breaks = std::min(run.Text.find_first_not_of('\n'), run.Text.size());
    if (!moved.empty()) {
      moved.back().Text.append(breaks, '\n');
      run.Text.erase(0, breaks);
    }
    if (run.Text.empty()) continue;
    // Moving a break can leave two runs of one format side by side: red "a", black "\n", red "b"
    // becomes a single red "a\nb".
    if (!moved.empty() && SameFormat(moved.back(), run))
      moved.back().Text += run.Text;
    else
      moved.push_back(run);
  }
  runs = moved;
}

}  // namespace

std::string ui_test::VisibleText(ui::Control* control) {
  if (!control || !control->Window) return {};
  std::wstring text = win::WindowText(control->Window);
  if (control->Kind == ui::Kind::Memo || control->Kind == ui::Kind::RichEdit)
    text = ReadersLineBreaks(text, control->Kind == ui::Kind::RichEdit);
  return win::Utf8FromWide(text);
}

std::vector<ui_test::Run> ui_test::RichRuns(ui::Control* rich) {
  std::vector<Run> runs;
  if (!rich || !rich->Window || rich->Kind != ui::Kind::RichEdit) return runs;
  // Comes before the length and the selection are read, so that both describe the control as this
  // call leaves it.
  win::CompleteLog(rich);
  HWND window = rich->Window;
  GETTEXTLENGTHEX query{GTL_NUMCHARS | GTL_PRECISE, Utf16};
  LONG length = LONG(SendMessageW(window, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&query), 0));
  CHARRANGE saved;
  SendMessageW(window, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&saved));
  // Drawing is off while the probing moves the selection about, and goes on again only after the
  // saved selection is back.
  SendMessageW(window, WM_SETREDRAW, FALSE, 0);
  for (LONG from = 0; from < length;) {
    Format first;
    UniformFormat(window, from, from + 1, first);
    LONG to = RunEnd(window, from, length, first);
    Run run;
    // A long line's cuts are the log's own, not the text's.
    std::wstring text = TextRange(window, from, to);
    // Goes from the back so that an erased character does not shift the ones still to be checked.
    // In a run from 10 with cuts at 12 and 15, index 5 goes first and then index 2.
    for (LONG at = to; at-- > from;)
      if (win::IsLogCut(rich, at)) text.erase(size_t(at - from), 1);
    run.Text = win::Utf8FromWide(text);
    run.Color = first.Color;
    run.Bold = first.Effects & CFE_BOLD;
    run.Italic = first.Effects & CFE_ITALIC;
    run.Underline = first.Effects & CFE_UNDERLINE;
    runs.push_back(run);
    from = to;
  }
  MoveLineEndsToTheRunTheyEnd(runs);
  SendMessageW(window, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&saved));
  SendMessageW(window, WM_SETREDRAW, TRUE, 0);
  return runs;
}

bool ui_test::ShownOnScreen(ui::Control* control) {
  return control && control->Window && IsWindowVisible(control->Window);
}

bool ui_test::ShowsTheEnd(ui::Control* rich) {
  if (!rich || !rich->Window || rich->Kind != ui::Kind::RichEdit) return false;
  win::CompleteLog(rich);
  HWND window = rich->Window;
  GETTEXTLENGTHEX query{GTL_NUMCHARS | GTL_PRECISE, Utf16};
  LONG length = LONG(SendMessageW(window, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&query), 0));
  CHARRANGE selection{};
  SendMessageW(window, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  // Where the caret stands after the last character, in the control's client area.
  POINTL caret{};
  SendMessageW(window, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&caret), length);
  RECT view{};
  GetClientRect(window, &view);
  // The top of the caret decides, so a last line that is only partly in view counts. In a view 100
  // pixels high, 99 is inside and 100 is not.
  bool inView = caret.y >= view.top && caret.y < view.bottom;
  return selection.cpMin == length && selection.cpMax == length && inView;
}

size_t ui_test::ShownLength(ui::Control* rich) {
  if (!rich || !rich->Window || rich->Kind != ui::Kind::RichEdit) return 0;
  return rich->Log->Core().ShownLength();
}

std::string ui_test::TopLine(ui::Control* rich) {
  if (!rich || !rich->Window || rich->Kind != ui::Kind::RichEdit) return {};
  HWND window = rich->Window;
  const LRESULT first = SendMessageW(window, EM_GETFIRSTVISIBLELINE, 0, 0);
  const LONG from = LONG(SendMessageW(window, EM_LINEINDEX, WPARAM(first), 0));
  LONG to = LONG(SendMessageW(window, EM_LINEINDEX, WPARAM(first + 1), 0));
  // EM_LINEINDEX answers -1 for a line past the last one, so the last line runs to the end of the
  // control's text.
  if (to < from) to = LONG(rich->Log->Core().ControlLength());
  std::wstring text = TextRange(window, from, to);
  if (!text.empty() && text.back() == L'\n') text.pop_back();  // the line's end, or a cut
  return win::Utf8FromWide(text);
}

ui_test::Display ui_test::DisplayOf(ui::Control* window) {
  Display display;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!window || !window->Window ||
      !GetMonitorInfoW(MonitorFromWindow(window->Window, MONITOR_DEFAULTTONEAREST), &info))
    return display;
  const RECT& r = info.rcMonitor;
  // The system gives edges, the display a size: left 1920 and right 3840 become a width of 1920.
  display.Area = {r.left, r.top, r.right - r.left, r.bottom - r.top};
  display.Primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
  return display;
}

// Handles can be compared because LoadCursorW returns the same shared handle for a system cursor
// each time.
bool ui_test::ShowsWaitCursor() { return GetCursor() == LoadCursorW(nullptr, IDC_WAIT); }

void ui_test::Invalidate(ui::Control* control) {
  if (control && control->Window) InvalidateRect(control->Window, nullptr, TRUE);
}

struct ui_test::PaintWatch::State {
  HWND Window = nullptr;
  std::function<void()> Painted;

  static LRESULT CALLBACK Watching(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    // After the paint, so that what `painted` invalidates is painted again.
    if (message == WM_PAINT) reinterpret_cast<State*>(self)->Painted();
    return result;
  }
};

ui_test::PaintWatch::PaintWatch(ui::Control* control, std::function<void()> painted)
    : state_(std::make_unique<State>()) {
  state_->Painted = std::move(painted);
  if (!control || !control->Window) return;
  state_->Window = control->Window;
  // The window keeps a bare pointer to the state, which stays at one address on the heap. The
  // procedure and the id 0 identify the hook, so a window can take one watch at a time.
  SetWindowSubclass(state_->Window, State::Watching, 0, reinterpret_cast<DWORD_PTR>(state_.get()));
}

ui_test::PaintWatch::~PaintWatch() {
  // Unhooks before `state_` is freed, as a later paint would otherwise call through a dangling
  // pointer.
  if (state_->Window) RemoveWindowSubclass(state_->Window, State::Watching, 0);
}
