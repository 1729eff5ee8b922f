#include <windows.h>

#include <richedit.h>

#include <algorithm>
#include <limits>

#include "platform/log_limits.h"
#include "platform/log_text.h"
#include "platform/process_memory.h"
#include "platform/ui.h"
#include "platform/windows/codepage.h"
#include "platform/windows/colors.h"
#include "platform/windows/control.h"
#include "platform/windows/fault.h"
#include "platform/windows/rich_edit.h"
#include "platform/windows/rich_edit_class.h"

namespace {

// An idle turn hands pending text to the logs for about this long, then the loop looks for input.
constexpr DWORD TurnTime = 40;  // milliseconds
// Most characters one insert hands to the control: its cost, and so the wait of whatever comes
// next, grows with what it inserts.
constexpr size_t SliceLength = size_t(16) << 10;
// How often a log looks at the process's memory while it shows text.
constexpr DWORD MemoryLookApart = 20;  // milliseconds
constexpr size_t Unlimited = std::numeric_limits<size_t>::max();
constexpr LONG AtEnd = 0x7FFFFFFF;  // a position past the end stands for the end
constexpr unsigned LogStyles = ui::StyleBold | ui::StyleItalic | ui::StyleUnderline;

std::vector<ui::Control*> logsAtWork;  // logs with pending text or cuts to make again

// What the log shows, in the control's text: a paragraph mark for each line end, the placeholder
// drawn as the mark.
std::wstring ControlText(const std::string& shown) {
  std::wstring text = win::WideFrom1251(shown);
  for (wchar_t& c : text) {
    if (c == L'\n')
      c = L'\r';
    else if (c == wchar_t(log_text::Placeholder))
      c = wchar_t(log_text::Mark);
  }
  return text;
}

// Adds text after the pieces, joined to the last one while the format is the same and it is
// shorter than `limit`.
void AddPiece(std::deque<win::LogPiece>& pieces, size_t& length, const wchar_t* text, size_t count, COLORREF color,
              unsigned style, size_t limit) {
  length += count;
  while (count > 0) {
    size_t take;
    if (!pieces.empty() && pieces.back().Color == color && pieces.back().Style == style &&
        pieces.back().Text.size() < limit) {
      take = std::min(count, limit - pieces.back().Text.size());
      pieces.back().Text.append(text, take);
    } else {
      take = std::min(count, limit);
      pieces.push_back({std::wstring(text, take), color, style});
    }
    text += take;
    count -= take;
  }
}

// Forgets the oldest pieces until `keep` characters are left.
void ForgetOldest(std::deque<win::LogPiece>& pieces, size_t& length, size_t keep) {
  while (length > keep) {
    size_t excess = length - keep;
    std::wstring& oldest = pieces.front().Text;
    if (oldest.size() <= excess) {
      length -= oldest.size();
      pieces.pop_front();
    } else {
      oldest.erase(0, excess);
      length -= excess;
    }
  }
}

// Calls `visit` with each stretch of the pieces' text inside [from, to).
template <class Visit>
size_t VisitRange(const std::deque<win::LogPiece>& pieces, size_t from, size_t to, Visit visit) {
  size_t at = 0;
  for (const win::LogPiece& piece : pieces) {
    size_t end = at + piece.Text.size();
    if (end > from && at < to) {
      size_t first = std::max(from, at) - at;
      visit(piece.Text.data() + first, std::min(to, end) - at - first);
    }
    at = end;
    if (at >= to) break;
  }
  return at;
}

// Characters of the log's text with CR LF line ends, as a reader of its text gets it.
size_t ReadersLength(const wchar_t* text, size_t count) {
  return count + size_t(std::count(text, text + count, L'\r'));
}

wchar_t* CopyForReaders(const wchar_t* text, size_t count, wchar_t* out) {
  for (size_t i = 0; i < count; ++i) {
    *out++ = text[i];
    if (text[i] == L'\r') *out++ = L'\n';
  }
  return out;
}

LONG ControlLength(const ui::Control* rich) { return LONG(rich->LogLength + rich->Cuts.size()); }

int ClientWidth(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return int(r.right - r.left);
}

bool CutsOutOfDate(const ui::Control* rich) {
  return !rich->Cuts.empty() && ClientWidth(rich->Window) != rich->CutWidth;
}

// Where the control's character at `position` stands in the log's text: the cuts before it are not.
size_t LogPosition(const ui::Control* rich, LONG position) {
  const std::vector<size_t>& cuts = rich->Cuts;
  size_t lo = 0, hi = cuts.size();  // cuts [0, lo) stand before `position`
  while (lo < hi) {
    size_t middle = (lo + hi) / 2;
    if (LONG(cuts[middle] + middle) < position)
      lo = middle + 1;
    else
      hi = middle;
  }
  return std::min(size_t(std::max<LONG>(position, 0)) - lo, rich->LogLength);
}

// Caret to the end, the format on the empty selection there, the text in its place.
void InsertAtEnd(HWND rich, const wchar_t* text, COLORREF color, unsigned style) {
  win::SelectRange(rich, AtEnd, AtEnd);
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
  format.dwEffects = (style & ui::StyleBold ? CFE_BOLD : 0) | (style & ui::StyleItalic ? CFE_ITALIC : 0) |
                     (style & ui::StyleUnderline ? CFE_UNDERLINE : 0);
  format.crTextColor = color;
  SendMessageW(rich, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  SendMessageW(rich, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

// The last two display lines of the last paragraph become a paragraph of their own: what ends a
// display line depends on the word after it, which may still grow; the lines before are final.
bool CutLastParagraph(ui::Control* rich) {
  HWND window = rich->Window;
  LONG end = ControlLength(rich);
  LONG start = end - LONG(rich->LastParagraph);
  LONG first = LONG(SendMessageW(window, EM_EXLINEFROMCHAR, 0, start));
  LONG last = LONG(SendMessageW(window, EM_EXLINEFROMCHAR, 0, end));
  if (last - first < 2) return false;
  LONG at = LONG(SendMessageW(window, EM_LINEINDEX, WPARAM(last - 1), 0));
  if (at <= start || at >= end) return false;
  win::SelectRange(window, at, at);
  SendMessageW(window, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"\r"));
  if (rich->Cuts.empty()) rich->CutWidth = ClientWidth(window);
  rich->Cuts.push_back(size_t(at) - rich->Cuts.size());
  rich->LastParagraph = size_t(end - at);
  return true;
}

// Hands text to the control in inserts after each of which its last paragraph is cut once it has
// grown by a block.
void Show(ui::Control* rich, const std::wstring& text, COLORREF color, unsigned style) {
  size_t from = 0;
  while (from < text.size()) {
    size_t to = from, line = rich->LastParagraph, due = rich->CutDue;
    while (to < text.size() && line < due) {
      if (text[to++] == L'\r') {
        line = 0;
        due = log_limits::BlockLength;
      } else {
        ++line;
      }
    }
    if (from == 0 && to == text.size())
      InsertAtEnd(rich->Window, text.c_str(), color, style);
    else
      InsertAtEnd(rich->Window, text.substr(from, to - from).c_str(), color, style);
    AddPiece(rich->Log, rich->LogLength, text.data() + from, to - from, color, style, Unlimited);
    rich->LastParagraph = line;
    rich->CutDue = due;
    if (line >= due) {
      CutLastParagraph(rich);
      rich->CutDue = rich->LastParagraph + log_limits::BlockLength;  // a line too wide to cut waits for more
    }
    from = to;
  }
}

// A fresh, empty control in the old one's place: emptying a long text in place can cost time for
// every line it had, a new control next to nothing.
void Renew(ui::Control* rich) {
  rich->Cuts.clear();
  rich->LastParagraph = 0;
  rich->CutDue = log_limits::BlockLength;
  rich->CutWidth = -1;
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
  win::PrepareRichEdit(rich->Window, rich->Background);
  SendMessageW(fresh, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&defaults));
  SendMessageW(fresh, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&defaults));
}

void AtWork(ui::Control* rich) {
  if (std::find(logsAtWork.begin(), logsAtWork.end(), rich) == logsAtWork.end()) logsAtWork.push_back(rich);
}

// The log shows its newest `keep` characters alone. Dropping the oldest text in place costs time for
// every line kept after it, for each line dropped; an empty control filled again from the end costs
// only the kept text, and that refill goes in a share per turn like any other append. Also how the
// long lines are cut again at a new width.
void ShowNewestAgain(ui::Control* rich, size_t keep) {
  std::deque<win::LogPiece> all;
  all.swap(rich->Log);
  size_t length = rich->LogLength;
  for (const win::LogPiece& piece : rich->PendingLog)
    AddPiece(all, length, piece.Text.data(), piece.Text.size(), piece.Color, piece.Style, Unlimited);
  ForgetOldest(all, length, keep);
  rich->PendingLog.clear();
  rich->PendingLogLength = rich->LogLength = 0;
  Renew(rich);
  for (const win::LogPiece& piece : all)
    AddPiece(rich->PendingLog, rich->PendingLogLength, piece.Text.data(), piece.Text.size(), piece.Color, piece.Style,
             SliceLength);
  AtWork(rich);
}

// One insert: the first pending piece, which holds at most a slice; then the log is held within its
// cap and the memory budget.
void ShowSlice(ui::Control* rich) {
  win::LogPiece piece = std::move(rich->PendingLog.front());
  rich->PendingLog.pop_front();
  rich->PendingLogLength -= piece.Text.size();
  Show(rich, piece.Text, piece.Color, piece.Style);
  // Asking the system costs up to a millisecond where it walks the address space: a few slices
  // apart is soon enough.
  static DWORD asked = GetTickCount() - MemoryLookApart;
  if (GetTickCount() - asked < MemoryLookApart) return;
  asked = GetTickCount();
  size_t total = rich->LogLength + rich->PendingLogLength;
  size_t keep = log_limits::KeepNow(total, process_memory::PrivateBytes());
  if (keep < total) ShowNewestAgain(rich, keep);
}

bool InputWaits() { return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE)) != 0; }

// Shows pending text until `deadline` or, with `all`, until none is left.
void ShowPending(ui::Control* rich, bool all, DWORD started) {
  if (!rich->Window) {  // nothing to show it in: its work is over
    win::ForgetLogWork(rich);
    return;
  }
  if (rich->ShowingLog) return;
  const Lifetime::Guard alive(rich->Life);
  if (CutsOutOfDate(rich)) ShowNewestAgain(rich, rich->LogLength + rich->PendingLogLength);
  if (!alive.Alive()) return;
  rich->ShowingLog = true;
  // Drawn once when the turn is over, not after every insert.
  HWND drawing = nullptr;
  while (!rich->PendingLog.empty() && rich->Window) {
    if (drawing != rich->Window) {  // a new control when the log was shown again
      drawing = rich->Window;
      SendMessageW(drawing, WM_SETREDRAW, FALSE, 0);
    }
    ShowSlice(rich);
    if (!alive.Alive()) return;
    if (!all && (GetTickCount() - started >= TurnTime || InputWaits())) break;
  }
  if (rich->Window) {
    SendMessageW(rich->Window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(rich->Window, nullptr, TRUE);
    SendMessageW(rich->Window, EM_SCROLLCARET, 0, 0);
  }
  rich->ShowingLog = false;
  if (rich->PendingLog.empty()) win::ForgetLogWork(rich);
}

void CopySelectionToClipboard(ui::Control* rich) {
  CHARRANGE selection{};
  SendMessageW(rich->Window, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  size_t from = LogPosition(rich, selection.cpMin), to = LogPosition(rich, selection.cpMax);
  if (from >= to) return;
  size_t length = 0;
  VisitRange(rich->Log, from, to, [&](const wchar_t* text, size_t count) { length += ReadersLength(text, count); });
  // The copy goes into the clipboard's own block, built there once; a block that cannot be had is no
  // copy, and the clipboard stays as it was.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (length + 1) * sizeof(wchar_t));
  auto* out = block ? static_cast<wchar_t*>(GlobalLock(block)) : nullptr;
  if (!out) {
    if (block) GlobalFree(block);
    MessageBeep(MB_ICONWARNING);
    return;
  }
  VisitRange(rich->Log, from, to, [&](const wchar_t* text, size_t count) { out = CopyForReaders(text, count, out); });
  *out = L'\0';
  GlobalUnlock(block);
  if (!OpenClipboard(rich->Window)) {
    GlobalFree(block);
    MessageBeep(MB_ICONWARNING);
    return;
  }
  EmptyClipboard();
  if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
  CloseClipboard();
}

// The text as it came, shown and pending, into `out` (room for `room` characters and the zero).
size_t ReadText(const ui::Control* rich, wchar_t* out, size_t room) {
  wchar_t* start = out;
  for (const std::deque<win::LogPiece>* pieces : {&rich->Log, &rich->PendingLog})
    for (const win::LogPiece& piece : *pieces)
      for (wchar_t c : piece.Text) {
        size_t needed = c == L'\r' ? 2 : 1;
        if (size_t(out - start) + needed > room) return size_t(out - start);
        out = CopyForReaders(&c, 1, out);
      }
  return size_t(out - start);
}

size_t ReadTextLength(const ui::Control* rich) {
  size_t length = 0;
  for (const std::deque<win::LogPiece>* pieces : {&rich->Log, &rich->PendingLog})
    for (const win::LogPiece& piece : *pieces) length += ReadersLength(piece.Text.data(), piece.Text.size());
  return length;
}

}  // namespace

void win::SelectRange(HWND rich, LONG from, LONG to) {
  CHARRANGE range{from, to};
  SendMessageW(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void ui::RichAppend(Control* rich, const std::string& cp1251, uint32_t color, unsigned style) {
  if (!rich || !rich->Window || cp1251.empty()) return;
  std::wstring shown = ControlText(log_text::Shown(cp1251, rich->LastAppendEndedInCr));
  if (shown.empty()) return;
  // Handed over on idle turns of the loop, together with whatever arrives meanwhile.
  AddPiece(rich->PendingLog, rich->PendingLogLength, shown.data(), shown.size(), win::ColorOfReference(color),
           style & LogStyles, SliceLength);
  size_t total = rich->LogLength + rich->PendingLogLength;
  size_t keep = log_limits::KeepNow(total, 0);
  if (keep < total)
    ShowNewestAgain(rich, keep);
  else
    AtWork(rich);
}

void ui::RichClear(Control* rich) {
  if (!rich || !rich->Window) return;
  rich->Log.clear();
  rich->LogLength = 0;
  rich->PendingLog.clear();
  rich->PendingLogLength = 0;
  rich->LastAppendEndedInCr = false;
  win::ForgetLogWork(rich);
  Renew(rich);
}

bool win::RunLogTurn() {
  if (logsAtWork.empty()) return false;
  return Guarded([] {
    DWORD started = GetTickCount();
    std::vector<ui::Control*> logs = logsAtWork;
    for (ui::Control* rich : logs) {
      if (std::find(logsAtWork.begin(), logsAtWork.end(), rich) == logsAtWork.end()) continue;
      ShowPending(rich, false, started);
    }
    return true;
  });
}

void win::ShowAllOfLog(ui::Control* rich) {
  if (rich->Kind == ui::Kind::RichEdit && (!rich->PendingLog.empty() || CutsOutOfDate(rich)))
    ShowPending(rich, true, GetTickCount());
}

void win::ForgetLogWork(ui::Control* rich) {
  logsAtWork.erase(std::remove(logsAtWork.begin(), logsAtWork.end(), rich), logsAtWork.end());
}

void win::LogResized(ui::Control* rich) {
  if (!rich->ShowingLog && CutsOutOfDate(rich)) AtWork(rich);
}

bool win::ReadsLog(UINT message) {
  // Keys select and copy what the user reads, and the control's own messages read what it holds;
  // the pointer and the scroll bar work on what is shown, so a flood waits for none of them.
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_COPY:
      return true;
    default:
      return (message >= EM_GETSEL && message <= EM_GETIMESTATUS) || (message >= WM_USER && message < WM_APP);
  }
}

bool win::CopiesLog(WPARAM vk) { return ui::ModifierState() == ui::ModCtrl && (vk == 'C' || vk == ui::VkInsert); }

bool win::AnswerLogMessage(ui::Control* rich, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_GETTEXTLENGTH:
      result = LRESULT(ReadTextLength(rich));
      return true;
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<wchar_t*>(lParam);
      if (!out || wParam == 0) {
        result = 0;
        return true;
      }
      size_t count = ReadText(rich, out, size_t(wParam) - 1);
      out[count] = L'\0';
      result = LRESULT(count);
      return true;
    }
    case WM_COPY:
      CopyLogSelection(rich);
      result = 0;
      return true;
    default:
      return false;
  }
}

void win::CopyLogSelection(ui::Control* rich) {
  ShowAllOfLog(rich);
  CopySelectionToClipboard(rich);
}

bool win::IsLogCut(const ui::Control* rich, LONG position) {
  const std::vector<size_t>& cuts = rich->Cuts;
  size_t lo = 0, hi = cuts.size();
  while (lo < hi) {
    size_t middle = (lo + hi) / 2;
    LONG at = LONG(cuts[middle] + middle);
    if (at == position) return true;
    if (at < position)
      lo = middle + 1;
    else
      hi = middle;
  }
  return false;
}

std::vector<std::string> win::LogDisplayLines(ui::Control* rich) {
  ShowAllOfLog(rich);
  HWND window = rich->Window;
  std::vector<std::string> lines;
  LONG count = LONG(SendMessageW(window, EM_GETLINECOUNT, 0, 0));
  LONG length = ControlLength(rich);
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
