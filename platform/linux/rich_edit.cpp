#include "platform/linux/colors.h"
#include "platform/linux/control.h"
#include "platform/log_text.h"
#include "platform/linux/rich_log.h"

namespace {

qtui::RichLog* LogOf(ui::Control* c) {
  return c && c->kind == ui::Kind::RichEdit ? static_cast<qtui::RichLog*>(c->widget) : nullptr;
}

}  // namespace

void ui::RichAppend(Control* c, const std::string& cp1251, uint32_t color, unsigned style) {
  qtui::RichLog* log = LogOf(c);
  if (!log || cp1251.empty()) return;
  QTextCharFormat format;
  format.setForeground(qtui::ColorOfReference(color));
  format.setFontWeight((style & 1) ? QFont::Bold : QFont::Normal);
  format.setFontItalic(style & 2);
  format.setFontUnderline(style & 4);
  // Drawn as the system's rich edit draws it, glyph after glyph; long lines also lay out faster.
  format.setFontKerning(false);
  log->Append(LogText(cp1251, log->endsInCr), format);
}

void ui::RichClear(Control* c) {
  if (qtui::RichLog* log = LogOf(c)) log->Clear();
}
