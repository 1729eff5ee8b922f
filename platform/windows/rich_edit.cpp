#include <windows.h>
#include <richedit.h>

#include <algorithm>

#include "platform/ui.h"
#include "platform/windows/codepage.h"
#include "platform/windows/control.h"
#include "platform/windows/rich_edit.h"
#include "platform/windows/rich_edit_class.h"

namespace {

// The log keeps everything up to this many characters, then drops the oldest down to the floor.
constexpr size_t LogCap = size_t(8) << 20;
constexpr size_t LogFloor = size_t(4) << 20;
// Time the log spends on pending text per turn of the loop, so input and painting get their turn
// during a flood.
constexpr DWORD TurnTime = 100;  // milliseconds
// One insert of millions of characters costs the control far more than the same text in pieces.
constexpr size_t InsertLimit = size_t(64) << 10;
// The control lays out a paragraph again on every insert into it, shaping each of its runs whole
// and keeping what that takes: one run over a line that never ends grows without bound. An
// invisible mark that alternates every this many characters of a line keeps its runs short.
constexpr size_t RunLength = 1024;
constexpr WCHAR Placeholder = 0x25A1;  // white square for control bytes
constexpr LONG AtEnd = 0x7FFFFFFF;      // a position past the end stands for the end

// Every line end becomes the control's paragraph mark; other control characters become visible.
std::wstring LogText(const std::wstring& text, bool& endedInCr) {
  std::wstring shown;
  shown.reserve(text.size());
  for (wchar_t c : text) {
    bool cr = c == L'\r';
    if (cr)
      shown += L'\r';
    else if (c == L'\n') {
      if (!endedInCr) shown += L'\r';
    } else if (c == L'\t' || c >= 0x20)
      shown += c;
    else
      shown += Placeholder;
    endedInCr = cr;
  }
  return shown;
}

COLORREF ColourOf(uint32_t color) {
  // A negative value names a system colour by the index in its lowest byte.
  if (int32_t(color) < 0) return GetSysColor(int(color & 0xFF));
  return COLORREF(color & 0xFFFFFF);
}

// Caret to the end, the format on the empty selection there, the text in its place.
void InsertRun(HWND rich, const win::LogPiece& piece, const wchar_t* text, bool mark) {
  win::SelectRange(rich, AtEnd, AtEnd);
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_REVAUTHOR;
  format.dwEffects = (piece.Style & 1 ? CFE_BOLD : 0) | (piece.Style & 2 ? CFE_ITALIC : 0) |
                     (piece.Style & 4 ? CFE_UNDERLINE : 0);
  format.crTextColor = piece.Color;
  format.bRevAuthor = mark ? 1 : 0;  // shows nothing while the text is not marked as revised
  SendMessageW(rich, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  SendMessageW(rich, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

// Appends the piece in runs no line holds more than RunLength characters of; stops early, after
// at least one run, once `deadline` has passed. Answers how many characters went in.
size_t InsertAtEnd(ui::Control* rich, const win::LogPiece& piece, DWORD deadline) {
  const std::wstring& text = piece.Text;
  size_t from = 0;
  while (from < text.size()) {
    size_t to = from;
    size_t line = rich->LineRunLength;
    while (to < text.size() && line < RunLength) line = text[to++] == L'\r' ? 0 : line + 1;
    if (from == 0 && to == text.size())
      InsertRun(rich->Window, piece, text.c_str(), rich->RunMark);
    else
      InsertRun(rich->Window, piece, text.substr(from, to - from).c_str(), rich->RunMark);
    rich->LineRunLength = line;
    if (line >= RunLength) {
      rich->RunMark = !rich->RunMark;
      rich->LineRunLength = 0;
    }
    from = to;
    if (int32_t(GetTickCount() - deadline) >= 0) break;
  }
  return from;
}

// Adds a piece after the others, joined to the last one when the format is the same.
void AddPiece(std::deque<win::LogPiece>& pieces, size_t& length, win::LogPiece piece) {
  length += piece.Text.size();
  if (!pieces.empty() && pieces.back().Color == piece.Color && pieces.back().Style == piece.Style)
    pieces.back().Text += piece.Text;
  else
    pieces.push_back(std::move(piece));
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

// A fresh, empty control in the old one's place: emptying a long text in place can cost time for
// every line it had, a new control next to nothing.
void Renew(ui::Control* rich) {
  rich->LineRunLength = 0;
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

// Past the cap the log shows its newest part alone. Dropping the oldest text in place costs time
// for every line kept after it, for each line dropped; an empty control filled again from the end
// costs only the kept text, and that refill goes in a share per turn like any other append.
void KeepNewestBeyondCap(ui::Control* rich) {
  if (rich->LogLength + rich->PendingLogLength <= LogCap) return;
  std::deque<win::LogPiece> kept;
  kept.swap(rich->Log);
  size_t keptLength = rich->LogLength;
  for (win::LogPiece& piece : rich->PendingLog) AddPiece(kept, keptLength, std::move(piece));
  ForgetOldest(kept, keptLength, LogFloor);
  rich->PendingLog.clear();
  rich->PendingLogLength = rich->LogLength = 0;
  Renew(rich);  // with nothing pending, so nothing goes into the control that is going away
  rich->PendingLog.swap(kept);
  rich->PendingLogLength = keptLength;
  PostMessageW(rich->Window, win::FlushAppendsMessage, 0, 0);
}

}  // namespace

void win::SelectRange(HWND rich, LONG from, LONG to) {
  CHARRANGE range{from, to};
  SendMessageW(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void ui::RichAppend(Control* rich, const std::string& cp1251, uint32_t color, unsigned style) {
  if (!rich || !rich->Window || cp1251.empty()) return;
  win::LogPiece piece{LogText(win::WideFrom1251(cp1251), rich->LastAppendEndedInCr), ColourOf(color), style & 7u};
  if (piece.Text.empty()) return;
  // Handed over on a later turn of the loop, together with whatever arrives meanwhile: the control
  // lays out its last paragraph again on every insert, so fewer, larger inserts cost less.
  if (rich->PendingLog.empty()) PostMessageW(rich->Window, win::FlushAppendsMessage, 0, 0);
  AddPiece(rich->PendingLog, rich->PendingLogLength, std::move(piece));
  KeepNewestBeyondCap(rich);
}

void win::FlushLogAppends(ui::Control* rich, bool turnShareOnly) {
  if (rich->Kind != ui::Kind::RichEdit || rich->PendingLog.empty() || !rich->Window) return;
  std::deque<LogPiece> pending;
  pending.swap(rich->PendingLog);  // the messages below find nothing pending
  size_t pendingLength = rich->PendingLogLength;
  rich->PendingLogLength = 0;
  // A read of the log waits for all of it; a turn of the loop stops after its time.
  DWORD deadline = GetTickCount() + (turnShareOnly ? TurnTime : 0x7FFFFFFF);
  HWND window = rich->Window;
  while (!pending.empty()) {
    size_t take = std::min(pending.front().Text.size(), InsertLimit);
    LogPiece piece{pending.front().Text.substr(0, take), pending.front().Color, pending.front().Style};
    size_t inserted = InsertAtEnd(rich, piece, deadline);
    piece.Text.resize(inserted);
    if (inserted == pending.front().Text.size())
      pending.pop_front();
    else
      pending.front().Text.erase(0, inserted);
    pendingLength -= inserted;
    AddPiece(rich->Log, rich->LogLength, std::move(piece));
    if (int32_t(GetTickCount() - deadline) >= 0) break;
  }
  SendMessageW(window, EM_SCROLLCARET, 0, 0);
  if (pending.empty()) return;
  // The rest waits for the next turn, after what the loop has queued meanwhile.
  for (LogPiece& piece : rich->PendingLog) AddPiece(pending, pendingLength, std::move(piece));
  rich->PendingLog.swap(pending);
  rich->PendingLogLength = pendingLength;
  PostMessageW(window, FlushAppendsMessage, 0, 0);
}

void ui::RichClear(Control* rich) {
  if (!rich || !rich->Window) return;
  rich->Log.clear();
  rich->LogLength = 0;
  rich->PendingLog.clear();
  rich->PendingLogLength = 0;
  rich->LastAppendEndedInCr = false;
  Renew(rich);
}
