#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/ui.h"
#include "platform/windows/codepage.h"
#include "platform/windows/control.h"

namespace {

// Where the edit control of this system begins a new line besides CR LF: a lone LF does on some
// implementations and not on others. Asked once of a hidden control of the memo's class and style.
struct LoneBreaks {
  bool Lf = false, Cr = false;
};

LoneBreaks LoneBreaksOf(HWND memo) {
  static const LoneBreaks found = [memo] {
    wchar_t className[64] = {};
    GetClassNameW(memo, className, 64);
    const DWORD style = DWORD(GetWindowLongW(memo, GWL_STYLE)) & ~(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL);
    const auto instance = HINSTANCE(GetWindowLongPtrW(memo, GWLP_HINSTANCE));
    // A popup of its own: its notifications reach no window of the program.
    HWND probe = CreateWindowExW(0, className, L"a\nb\rc", style | WS_POPUP, 0, 0, 1000, 200, nullptr, nullptr,
                                 instance, nullptr);
    LoneBreaks breaks;
    if (!probe) return breaks;
    auto startsLine = [probe](int at) {
      LRESULT line = SendMessageW(probe, EM_LINEFROMCHAR, WPARAM(at), 0);
      return SendMessageW(probe, EM_LINEINDEX, WPARAM(line), 0) == at;
    };
    breaks.Lf = startsLine(2);
    breaks.Cr = startsLine(4);
    DestroyWindow(probe);
    return breaks;
  }();
  return found;
}

// The memo's text split where the control begins a line for a break in the text, each part as
// [Start, End) without the break.
struct TextLine {
  size_t Start = 0, End = 0;
  bool Odd = false;  // holds a lone CR or LF that does not break: how it shows is the control's
};

std::vector<TextLine> SplitLines(const std::wstring& text, LoneBreaks breaks) {
  std::vector<TextLine> lines(1);
  auto breakAt = [&lines](size_t end, size_t next) {
    lines.back().End = end;
    lines.push_back({next, next, false});
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
      breakAt(i, i + 2);
      ++i;
    } else if ((text[i] == L'\n' && breaks.Lf) || (text[i] == L'\r' && breaks.Cr)) {
      breakAt(i, i + 1);
    } else if (text[i] == L'\r' || text[i] == L'\n') {
      lines.back().Odd = true;
    }
  }
  lines.back().End = text.size();
  return lines;
}

// Reads the display lines with as few messages as a walk over a long text allows: a control that
// counts its lines by walking them from the first makes every per-line message cost the whole text.
class LineReader {
 public:
  LineReader(HWND memo, std::wstring text)
      : memo_(memo),
        text_(std::move(text)),
        bytes_(win::Cp1251FromWide(text_)),
        lines_(SplitLines(text_, LoneBreaksOf(memo))) {
    // One conversion of the whole text rather than one per line: a character is one byte in the code
    // page, so a line's bytes sit where its characters do, unless a pair of surrogates became one byte.
    odd_.push_back(0);
    for (const TextLine& line : lines_) odd_.push_back(odd_.back() + (line.Odd ? 1 : 0));
  }

  std::vector<std::string> Read() {
    int count = int(SendMessageW(memo_, EM_GETLINECOUNT, 0, 0));
    Collect(0, lines_.size(), 0, count);
    if (shown_.empty()) shown_.emplace_back();
    return std::move(shown_);
  }

 private:
  // Text lines [from, to) take display lines [first, next).
  void Collect(size_t from, size_t to, int first, int next) {
    if (from >= to) return;
    if (size_t(next - first) == to - from && odd_[to] == odd_[from]) {
      // As many display lines as text lines: none of them is wrapped.
      for (size_t i = from; i < to; ++i) shown_.push_back(Bytes(lines_[i].Start, lines_[i].End - lines_[i].Start));
      return;
    }
    if (to - from == 1) {
      for (int line = first; line < next; ++line) shown_.push_back(DisplayLine(line));
      return;
    }
    size_t middle = from + (to - from) / 2;
    int at = int(SendMessageW(memo_, EM_LINEFROMCHAR, WPARAM(lines_[middle].Start), 0));
    Collect(from, middle, first, at);
    Collect(middle, to, at, next);
  }

  std::string DisplayLine(int line) {
    LRESULT start = SendMessageW(memo_, EM_LINEINDEX, WPARAM(line), 0);
    if (start < 0 || size_t(start) > text_.size()) return {};
    LRESULT length = SendMessageW(memo_, EM_LINELENGTH, WPARAM(start), 0);
    return Bytes(size_t(start), std::min(size_t(std::max<LRESULT>(length, 0)), text_.size() - size_t(start)));
  }

  // The characters [start, start + length) of the text in the code page.
  std::string Bytes(size_t start, size_t length) const {
    if (bytes_.size() == text_.size()) return bytes_.substr(start, length);
    return win::Cp1251FromWide(text_.substr(start, length));
  }

  HWND memo_;
  std::wstring text_;
  std::string bytes_;  // the whole text in the code page, used when it lines up with text_
  std::vector<TextLine> lines_;
  std::vector<size_t> odd_;  // odd lines before each text line
  std::vector<std::string> shown_;
};

}  // namespace

std::vector<std::string> ui::DisplayLines(Control* memo) {
  if (!memo || !memo->Window) return {std::string()};
  if (memo->Kind == ui::Kind::RichEdit) return win::LogDisplayLines(memo);
  std::wstring text = win::WindowText(memo->Window);  // hands over pending appends first
  return LineReader(memo->Window, std::move(text)).Read();
}

bool ui::LastLineEmpty(Control* memo) {
  if (!memo || !memo->Window) return true;
  const std::wstring& pending = memo->PendingAppend;
  if (!pending.empty()) return pending.size() >= 2 && pending.compare(pending.size() - 2, 2, L"\r\n") == 0;
  if (memo->PendingReplace) return true;  // set to no text
  if (GetWindowTextLengthW(memo->Window) == 0) return true;
  LRESULT last = SendMessageW(memo->Window, EM_GETLINECOUNT, 0, 0) - 1;
  LRESULT start = SendMessageW(memo->Window, EM_LINEINDEX, WPARAM(last), 0);
  return start >= 0 && SendMessageW(memo->Window, EM_LINELENGTH, WPARAM(start), 0) == 0;
}

namespace {

// Handed over at the latest when the message loop runs again, so the screen follows.
void HandOverSoon(ui::Control* memo) {
  if (memo->PendingAppend.empty() && !memo->PendingReplace) PostMessageW(memo->Window, win::FlushAppendsMessage, 0, 0);
}

// The control's text is a zero-terminated string: nothing after a zero byte reaches it.
std::wstring MemoWide(const std::string& cp1251) { return win::WideFrom1251(cp1251.substr(0, cp1251.find('\0'))); }

}  // namespace

void ui::AppendText(Control* memo, const std::string& cp1251) {
  if (!memo || !memo->Window || cp1251.empty()) return;
  HandOverSoon(memo);
  memo->AppendedAfterReplace = memo->PendingReplace;
  memo->PendingAppend += MemoWide(cp1251);
}

void win::ReplaceMemoText(ui::Control* memo, const std::string& cp1251) {
  HandOverSoon(memo);
  memo->PendingReplace = true;
  memo->AppendedAfterReplace = false;
  memo->PendingAppend = MemoWide(cp1251);
}

void ui::SetTopInset(Control* memo, int pixels) {
  if (!memo || !memo->Window || memo->Kind != Kind::Memo) return;
  memo->TopInset = std::max(0, pixels);
  win::ApplyTopInset(memo);
}

void win::ApplyTopInset(ui::Control* memo) {
  if (memo->TopInset <= 0) return;
  RECT outer, client, format;
  POINT origin{0, 0};
  if (!GetWindowRect(memo->Window, &outer) || !GetClientRect(memo->Window, &client) ||
      !ClientToScreen(memo->Window, &origin))
    return;
  // The formatting rectangle: the control draws and scrolls its text inside it, and leaves the rest blank.
  SendMessageW(memo->Window, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  format.top = std::min<LONG>(client.bottom, std::max<LONG>(0, memo->TopInset - (origin.y - outer.top)));
  SendMessageW(memo->Window, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
}

void win::FlushAppends(ui::Control* memo) {
  if ((memo->PendingAppend.empty() && !memo->PendingReplace) || !memo->Window) return;
  std::wstring text;
  text.swap(memo->PendingAppend);
  const bool replace = std::exchange(memo->PendingReplace, false);
  memo->SettingText = true;
  if (replace) {
    // Only where the new text leaves the shown one is the control's text changed.
    const std::wstring shown = win::WindowText(memo->Window);
    const size_t same =
        size_t(std::mismatch(shown.begin(), shown.end(), text.begin(), text.end()).first - shown.begin());
    if (same < shown.size() || same < text.size()) {
      SendMessageW(memo->Window, EM_SETSEL, WPARAM(same), LPARAM(shown.size()));
      SendMessageW(memo->Window, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str() + same));
    }
    // The caret where setting the text, and appending after it, would have left it, and in view.
    const WPARAM caret = memo->AppendedAfterReplace ? WPARAM(text.size()) : 0;
    SendMessageW(memo->Window, EM_SETSEL, caret, LPARAM(caret));
    SendMessageW(memo->Window, EM_SCROLLCARET, 0, 0);
  } else {
    int end = GetWindowTextLengthW(memo->Window);
    SendMessageW(memo->Window, EM_SETSEL, WPARAM(end), LPARAM(end));
    SendMessageW(memo->Window, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  }
  memo->SettingText = false;
}
