#include "elements/hiMemo.h"

#include "elements/take.h"

THIMemo::THIMemo(THIControl* parent) : THIControl(ui::Kind::Memo, parent) {
  Color = ui::SysColor::Window;
  // An enumeration walks from index 0: reading the lines afresh there keeps a walk over a long text
  // linear, and nothing changes the memo while a walk runs.
  lines_.GetItem = [this](const TData& index, TData& value) {
    int32_t i = AsIndex(index);
    if (i == 0 || shownLines_.empty()) shownLines_ = ui::DisplayLines(Handle());
    if (i < 0 || size_t(i) >= shownLines_.size()) {
      value = MakeNull();
      return false;
    }
    value = MakeString(shownLines_[size_t(i)]);
    return true;
  };
  lines_.ItemCount = [this] {
    shownLines_ = ui::DisplayLines(Handle());
    return int32_t(shownLines_.size());
  };
}

void THIMemo::Initialized() {
  ui::SetReadOnly(Handle(), ReadOnly);
  ui::SetWordWrap(Handle(), WordWrap);
}

void THIMemo::doAdd(TData& value, uint16_t) {
  std::string text = TakeText(value, TLink{}, std::string());
  // A value goes on a line of its own; the text never ends in a line break after a non-empty value.
  if (!ui::LastLineEmpty(Handle())) ui::AppendText(Handle(), "\r\n");
  ui::AppendText(Handle(), text.empty() ? std::string("\r\n") : text);
  FireString(EventChange, text);
}

void THIMemo::doClear(TData&, uint16_t) {
  ui::SetText(Handle(), std::string());
  FireString(EventChange, std::string());
}

void THIMemo::GetLines(TData& answer, uint16_t) { answer = MakeArray(&lines_); }

void THIMemo::TextChanged() { FireString(EventChange, ui::Text(Handle())); }
