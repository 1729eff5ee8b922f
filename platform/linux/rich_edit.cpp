#include <array>

#include "platform/linux/codepage.h"
#include "platform/linux/colors.h"
#include "platform/linux/control.h"
#include "platform/linux/rich_log.h"
#include "platform/log_text.h"

namespace {

qtui::RichLog* LogOf(ui::Control* c) {
  return c && c->kind == ui::Kind::RichEdit ? static_cast<qtui::RichLog*>(c->widget) : nullptr;
}

// What the log shows, in the toolkit's text: every byte its letter, the placeholder drawn as the mark.
// A flood passes through here, so each byte costs one look into a table.
QString ToolkitText(const std::string& shown) {
  static const std::array<QChar, 256> letters = [] {
    std::array<QChar, 256> table;
    for (size_t b = 0; b < table.size(); ++b) table[b] = qtui::CharFromCp1251(static_cast<unsigned char>(b));
    table[static_cast<unsigned char>(log_text::Placeholder)] = QChar(log_text::Mark);
    return table;
  }();
  QString text(static_cast<qsizetype>(shown.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (char b : shown) *out++ = letters[static_cast<unsigned char>(b)];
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
