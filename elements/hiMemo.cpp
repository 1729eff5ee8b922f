#include "elements/hiMemo.h"

#include "elements/take.h"

THIMemo::THIMemo(THIControl* parent) : THIControl(ui::Kind::Memo, parent) {
  Color = ui::SysColor::Window;
  lines_.GetItem = [this](const TData& index, TData& value) {
    std::vector<std::string> lines = ui::DisplayLines(Handle());
    int32_t i = AsIndex(index);
    if (i < 0 || size_t(i) >= lines.size()) {
      value = MakeNull();
      return false;
    }
    value = MakeString(lines[size_t(i)]);
    return true;
  };
  lines_.ItemCount = [this] { return int32_t(ui::DisplayLines(Handle()).size()); };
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
