#include "elements/memo.h"

#include <algorithm>
#include <utility>

#include "elements/take.h"

Memo::Memo(ControlElement* parent) : ControlElement(ui::Kind::Memo, parent) {
  Color = ui::SysColor::Window;
  // An enumeration walks from index 0: reading the lines afresh there keeps a walk over a long text
  // linear, and nothing changes the memo while a walk runs. The lines of a walk in order are handed
  // over rather than copied; one read again after it was handed over makes the lines read anew.
  lines_.GetItem = [this](const Value& index, Value& value) {
    int32_t i = AsIndex(index);
    if (i == 0 || shownLines_.empty() || (i > 0 && size_t(i) < handedOver_)) ReadLines();
    if (i < 0 || size_t(i) >= shownLines_.size()) {
      value = MakeNull();
      return false;
    }
    if (size_t(i) == handedOver_) {
      value = MakeString(std::move(shownLines_[size_t(i)]));
      ++handedOver_;
    } else {
      value = MakeString(shownLines_[size_t(i)]);
    }
    return true;
  };
  lines_.ItemCount = [this] {
    ReadLines();
    return int32_t(shownLines_.size());
  };
}

void Memo::ReadLines() {
  shownLines_ = ui::DisplayLines(Handle());
  handedOver_ = 0;
}

void Memo::Initialized() {
  ui::SetReadOnly(Handle(), ReadOnly);
  ui::SetWordWrap(Handle(), WordWrap);
}

void Memo::KeepTextBelow(const ControlElement& other) {
  const ui::Rect over = ui::Bounds(other.Handle());
  const ui::Rect memo = ui::Bounds(Handle());
  ui::SetTopInset(Handle(), std::max(0, over.Top + over.Height - memo.Top));
}

void Memo::Add(Value& value, uint16_t) {
  std::string text = TakeText(value, Link{}, std::string());
  // A value goes on a line of its own; the text never ends in a line break after a non-empty value.
  const char* lineBreak = ui::LastLineEmpty(Handle()) ? "" : "\r\n";
  ui::AppendText(Handle(), lineBreak + (text.empty() ? std::string("\r\n") : text));
  FireString(OnChange, text);
}

void Memo::Clear(Value&, uint16_t) {
  ui::SetText(Handle(), std::string());
  FireString(OnChange, std::string());
}

void Memo::GetLines(Value& answer, uint16_t) { answer = MakeArray(&lines_); }

void Memo::TextChanged() { FireString(OnChange, ui::Text(Handle())); }
