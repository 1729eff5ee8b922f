#include "platform/linux/control.h"
#include "platform/linux/rich_log.h"

namespace {

qtui::RichLog* LogOf(ui::Control* c) {
  return c && c->kind == ui::Kind::RichEdit ? static_cast<qtui::RichLog*>(c->widget) : nullptr;
}

}  // namespace

void ui::RichAppend(Control* c, const std::string& cp1251, uint32_t color, unsigned style) {
  if (qtui::RichLog* log = LogOf(c)) log->Append(cp1251, color, style & (StyleBold | StyleItalic | StyleUnderline));
}

void ui::RichClear(Control* c) {
  if (qtui::RichLog* log = LogOf(c)) log->Clear();
}
