#include "platform/linux/codepage.h"
#include "platform/linux/colors.h"
#include "platform/linux/control.h"
#include "platform/linux/rich_log.h"
#include "platform/log_text.h"

namespace {

qtui::RichLog* LogOf(ui::Control* c) {
  return c && c->kind == ui::Kind::RichEdit ? static_cast<qtui::RichLog*>(c->widget) : nullptr;
}

// What the log shows, in the toolkit's text: the placeholder drawn as the mark.
QString ToolkitText(const std::string& shown) {
  QString text = qtui::FromCp1251(shown);
  text.replace(QChar(char16_t(log_text::Placeholder)), QChar(log_text::Mark));
  return text;
}

}  // namespace

void ui::RichAppend(Control* c, const std::string& cp1251, uint32_t color, unsigned style) {
  qtui::RichLog* log = LogOf(c);
  if (!log || cp1251.empty()) return;
  QTextCharFormat format;
  format.setForeground(qtui::ColorOfReference(color));
  format.setFontWeight((style & StyleBold) ? QFont::Bold : QFont::Normal);
  format.setFontItalic(style & StyleItalic);
  format.setFontUnderline(style & StyleUnderline);
  // Drawn as the system's rich edit draws it, glyph after glyph; long lines also lay out faster.
  format.setFontKerning(false);
  log->Append(ToolkitText(log_text::Shown(cp1251, log->endsInCr)), format);
}

void ui::RichClear(Control* c) {
  if (qtui::RichLog* log = LogOf(c)) log->Clear();
}
