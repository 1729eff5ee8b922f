#include <windows.h>

#include <richedit.h>

#include <algorithm>
#include <new>

#include "platform/log_text.h"
#include "platform/ui.h"
#include "platform/windows/codepage.h"
#include "platform/windows/colors.h"
#include "platform/windows/control.h"
#include "platform/windows/fault.h"
#include "platform/windows/rich_edit.h"
#include "platform/windows/rich_edit_class.h"

namespace {

// A turn of the loop gives the logs' work about this long, then the loop looks for input.
constexpr std::chrono::milliseconds TurnTime{40};
// Most characters one step hands to the control or takes from it: its cost, and so the wait of
// whatever comes next, grows with what it inserts or removes.
constexpr size_t SliceLength = size_t(16) << 10;
constexpr LONG AtEnd = 0x7FFFFFFF;  // a position past the end stands for the end
constexpr unsigned LogStyles = ui::StyleBold | ui::StyleItalic | ui::StyleUnderline;

std::vector<ui::Control*> logsAtWork;  // logs with work left for the turns of the loop

// What the log shows, in the control's text: a paragraph mark for each line end, the placeholder
// drawn as the mark.
std::wstring ControlText(std::string_view shown) {
  std::wstring text = win::WideFrom1251(std::string(shown));
  for (wchar_t& c : text) {
    if (c == L'\n')
      c = L'\r';
    else if (c == wchar_t(log_text::Placeholder))
      c = wchar_t(log_text::Mark);
  }
  return text;
}

// What a reader of the log's text gets: CR LF line ends, the placeholder drawn as the mark.
std::wstring ReadersText(const std::string& shown) {
  const std::wstring text = win::WideFrom1251(shown);
  std::wstring out;
  out.reserve(text.size() + size_t(std::count(text.begin(), text.end(), L'\n')));
  for (wchar_t c : text) {
    if (c == L'\n')
      out += L"\r\n";
    else
      out += c == wchar_t(log_text::Placeholder) ? wchar_t(log_text::Mark) : c;
  }
  return out;
}

int ClientWidth(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return int(r.right - r.left);
}

// A log being destroyed has no more work: its window's last messages must not bring it back.
win::RichLog* LogOf(ui::Control* c) {
  return c && c->Kind == ui::Kind::RichEdit && !c->Destroyed ? c->Log.get() : nullptr;
}

void AtWork(ui::Control* rich) {
  if (std::find(logsAtWork.begin(), logsAtWork.end(), rich) == logsAtWork.end()) logsAtWork.push_back(rich);
}

void Replace(HWND window, LONG from, LONG to, const wchar_t* text) {
  win::SelectRange(window, from, to);
  SendMessageW(window, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

// A fresh, empty control in the old one's place: emptying a long text in place can cost time for
// every line it had, a new control next to nothing.
void Renew(ui::Control* rich) {
  HWND old = rich->Window;
  CHARFORMAT2W defaults{};
  defaults.cbSize = sizeof defaults;
  SendMessageW(old, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&defaults));
  HWND fresh = win::ReplaceNativeWindow(rich, DWORD(GetWindowLongPtrW(old, GWL_STYLE)),
                                        DWORD(GetWindowLongPtrW(old, GWL_EXSTYLE)));
  if (!fresh) {
    SetWindowTextW(old, L"");
    return;
  }
  win::PrepareRichEdit(fresh, rich->Background);
  SendMessageW(fresh, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&defaults));
  SendMessageW(fresh, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&defaults));
}

void CopySelectionToClipboard(ui::Control* rich) {
  CHARRANGE selection{};
  SendMessageW(rich->Window, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  if (selection.cpMin >= selection.cpMax) return;
  // A copy that cannot be had is no copy, and the clipboard stays as it was.
  HGLOBAL block = nullptr;
  try {
    const std::wstring text =
        ReadersText(rich->Log->Core().TextBetween(size_t(selection.cpMin), size_t(selection.cpMax)));
    block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto* out = block ? static_cast<wchar_t*>(GlobalLock(block)) : nullptr;
    if (!out) throw std::bad_alloc();
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = L'\0';
    GlobalUnlock(block);
  } catch (const std::bad_alloc&) {
    if (block) GlobalFree(block);
    MessageBeep(MB_ICONWARNING);
    return;
  }
  if (!OpenClipboard(rich->Window)) {
    GlobalFree(block);
    MessageBeep(MB_ICONWARNING);
    return;
  }
  EmptyClipboard();
  if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
  CloseClipboard();
}

}  // namespace

// Wine's rich edit takes seconds to remove a slice from the front of a long text of many paragraphs.
win::RichLog::RichLog(ui::Control* control) : control_(control), core_(*this, SliceLength, LogCore::Drop::ShowAgain) {}

bool win::RichLog::ShowsEnd(HWND window) const {
  POINTL end{};
  SendMessageW(window, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&end), LPARAM(core_.ControlLength()));
  RECT view{};
  GetClientRect(window, &view);
  return end.y < view.bottom;
}

void win::RichLog::BeginChange() {
  HWND window = control_->Window;
  SendMessageW(window, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection_));
  // A selection of all takes in the control's own mark behind the text, which new text would follow.
  const LONG length = LONG(core_.ControlLength());
  selection_ = {std::min(selection_.cpMin, length), std::min(selection_.cpMax, length)};
  caretAtEnd_ = selection_.cpMin == length && selection_.cpMax == length;
  showedEnd_ = ShowsEnd(window);
  const LRESULT firstLine = SendMessageW(window, EM_GETFIRSTVISIBLELINE, 0, 0);
  top_ = LONG(SendMessageW(window, EM_LINEINDEX, WPARAM(firstLine), 0));
  SendMessageW(window, WM_SETREDRAW, FALSE, 0);
}

void win::RichLog::EndChange() {
  HWND window = control_->Window;
  // Drawing back on first: while it is off, the window counts as hidden to what scrolls it.
  SendMessageW(window, WM_SETREDRAW, TRUE, 0);
  if (caretAtEnd_) selection_.cpMin = selection_.cpMax = LONG(core_.ControlLength());
  SelectRange(window, selection_.cpMin, selection_.cpMax);
  if (showedEnd_) {
    // Scrolled by lines: a scroll to the bottom would also give the control a horizontal scroll bar.
    const LRESULT first = SendMessageW(window, EM_GETFIRSTVISIBLELINE, 0, 0);
    const LRESULT count = SendMessageW(window, EM_GETLINECOUNT, 0, 0);
    SendMessageW(window, EM_LINESCROLL, 0, count - first);
  } else {
    const LRESULT first = SendMessageW(window, EM_GETFIRSTVISIBLELINE, 0, 0);
    const LRESULT wanted = SendMessageW(window, EM_EXLINEFROMCHAR, 0, top_);
    if (wanted != first) SendMessageW(window, EM_LINESCROLL, 0, wanted - first);
  }
  InvalidateRect(window, nullptr, TRUE);
}

void win::RichLog::Inserted(size_t at, LONG count) {
  for (LONG* place : {&selection_.cpMin, &selection_.cpMax, &top_})
    if (*place >= LONG(at)) *place += count;
}

void win::RichLog::Removed(size_t from, LONG count) {
  for (LONG* place : {&selection_.cpMin, &selection_.cpMax, &top_})
    if (*place > LONG(from)) *place = std::max<LONG>(*place - count, LONG(from));
}

void win::RichLog::InsertAtEnd(std::string_view shown, uint32_t color, unsigned style) {
  HWND window = control_->Window;
  SelectRange(window, AtEnd, AtEnd);
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
  format.dwEffects = (style & ui::StyleBold ? CFE_BOLD : 0) | (style & ui::StyleItalic ? CFE_ITALIC : 0) |
                     (style & ui::StyleUnderline ? CFE_UNDERLINE : 0);
  format.crTextColor = ColorOfReference(color);
  SendMessageW(window, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  const std::wstring text = ControlText(shown);
  SendMessageW(window, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void win::RichLog::RemoveFront(size_t count) {
  Replace(control_->Window, 0, LONG(count), L"");
  Removed(0, LONG(count));
}

void win::RichLog::RemoveAll() {
  // Drawing is off for the change, and with it the style's visible bit, which the new window copies.
  SendMessageW(control_->Window, WM_SETREDRAW, TRUE, 0);
  Renew(control_);
  SendMessageW(control_->Window, WM_SETREDRAW, FALSE, 0);
  selection_ = {0, 0};
  top_ = 0;
  caretAtEnd_ = showedEnd_ = true;
}

void win::RichLog::InsertBreak(size_t at) {
  Replace(control_->Window, LONG(at), LONG(at), L"\r");
  Inserted(at, 1);
}

void win::RichLog::RemoveBreak(size_t at) {
  Replace(control_->Window, LONG(at), LONG(at) + 1, L"");
  Removed(at, 1);
}

bool win::RichLog::LastLinesStart(size_t start, size_t end, size_t& at) {
  HWND window = control_->Window;
  const LRESULT first = SendMessageW(window, EM_EXLINEFROMCHAR, 0, LPARAM(start));
  const LRESULT last = SendMessageW(window, EM_EXLINEFROMCHAR, 0, LPARAM(end));
  if (last - first < 2) return false;
  const LRESULT place = SendMessageW(window, EM_LINEINDEX, WPARAM(last - 1), 0);
  if (place < 0) return false;
  at = size_t(place);
  return true;
}

int win::RichLog::WrapWidth() { return ClientWidth(control_->Window); }

void win::SelectRange(HWND rich, LONG from, LONG to) {
  CHARRANGE range{from, to};
  SendMessageW(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void ui::RichAppend(Control* rich, const std::string& cp1251, uint32_t color, unsigned style) {
  win::RichLog* log = LogOf(rich);
  if (!log || !rich->Window) return;
  log->Core().Append(cp1251, color, style & LogStyles);
  if (log->Core().HasWork()) AtWork(rich);
}

void ui::RichClear(Control* rich) {
  win::RichLog* log = LogOf(rich);
  if (!log || !rich->Window) return;
  win::ForgetLogWork(rich);
  log->Core().Clear();
}

bool win::RunLogTurn() {
  if (logsAtWork.empty()) return false;
  return Guarded([] {
    const LogCore::Clock::time_point until = LogCore::Clock::now() + TurnTime;
    const std::vector<ui::Control*> logs = logsAtWork;
    for (ui::Control* rich : logs) {
      if (std::find(logsAtWork.begin(), logsAtWork.end(), rich) == logsAtWork.end()) continue;
      LogCore& core = rich->Log->Core();
      if (rich->Window) core.Work(until);
      if (!rich->Window || !core.HasWork()) ForgetLogWork(rich);
    }
    return true;
  });
}

void win::CompleteLog(ui::Control* rich) {
  if (win::RichLog* log = LogOf(rich); log && rich->Window) log->Core().WorkAll();
}

void win::BeforeLogInput(ui::Control* rich) {
  if (win::RichLog* log = LogOf(rich); log && rich->Window) log->Core().ShowStep();
}

void win::ForgetLogWork(ui::Control* rich) {
  logsAtWork.erase(std::remove(logsAtWork.begin(), logsAtWork.end(), rich), logsAtWork.end());
}

void win::LogResized(ui::Control* rich) {
  if (win::RichLog* log = LogOf(rich); log && log->Core().HasWork()) AtWork(rich);
}

bool win::CopiesLog(WPARAM vk) { return ui::ModifierState() == ui::ModCtrl && (vk == 'C' || vk == ui::VkInsert); }

bool win::AnswerLogMessage(ui::Control* rich, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_GETTEXTLENGTH: {
      const std::string all = rich->Log->Core().AllText();
      result = LRESULT(all.size() + size_t(std::count(all.begin(), all.end(), '\n')));
      return true;
    }
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<wchar_t*>(lParam);
      if (!out || wParam == 0) {
        result = 0;
        return true;
      }
      const std::wstring text = ReadersText(rich->Log->Core().AllText());
      size_t count = std::min(text.size(), size_t(wParam) - 1);
      if (count > 0 && count < text.size() && text[count - 1] == L'\r' && text[count] == L'\n') --count;
      std::copy(text.begin(), text.begin() + std::ptrdiff_t(count), out);
      out[count] = L'\0';
      result = LRESULT(count);
      return true;
    }
    case WM_COPY:
      CopySelectionToClipboard(rich);
      result = 0;
      return true;
    default:
      return false;
  }
}

void win::CopyLogSelection(ui::Control* rich) { CopySelectionToClipboard(rich); }

bool win::IsLogCut(const ui::Control* rich, LONG position) {
  return position >= 0 && rich->Log && rich->Log->Core().IsCut(size_t(position));
}

std::vector<std::string> win::LogDisplayLines(ui::Control* rich) {
  CompleteLog(rich);
  HWND window = rich->Window;
  std::vector<std::string> lines;
  LONG count = LONG(SendMessageW(window, EM_GETLINECOUNT, 0, 0));
  LONG length = LONG(rich->Log->Core().ControlLength());
  for (LONG line = 0; line < count; ++line) {
    LONG start = LONG(SendMessageW(window, EM_LINEINDEX, WPARAM(line), 0));
    LONG next = line + 1 < count ? LONG(SendMessageW(window, EM_LINEINDEX, WPARAM(line + 1), 0)) : length;
    if (start < 0 || next < start) break;
    std::wstring text(size_t(next - start) + 1, L'\0');
    TEXTRANGEW range{{start, next}, text.data()};
    text.resize(size_t(SendMessageW(window, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range))));
    if (!text.empty() && text.back() == L'\r') text.pop_back();  // a paragraph's end, a cut or a line end
    lines.push_back(Cp1251FromWide(text));
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}
