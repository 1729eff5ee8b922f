#include "platform/linux/codepage.h"
#include "platform/linux/colors.h"
#include "platform/linux/control.h"
#include "platform/linux/rich_log.h"

namespace {

// Every control byte but tab and the line ends shows as this, so no byte is lost from sight.
constexpr char16_t kPlaceholder = 0x25A1;

RichLog* LogOf(ui::Control* c) { return c && c->kind == ui::Kind::RichEdit ? static_cast<RichLog*>(c->widget) : nullptr; }

// CR, LF and CR LF each end one line, also when CR and LF arrive in two appends.
QString LogText(const std::string& bytes, bool& endsInCr) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    const bool afterCr = endsInCr;
    endsInCr = b == '\r';
    if (b == '\r') {
      text.append(u'\n');
    } else if (b == '\n') {
      if (!afterCr) text.append(u'\n');
    } else if (b < 0x20 && b != '\t') {
      text.append(QChar(kPlaceholder));
    } else {
      text.append(CharFromCp1251(b));
    }
  }
  return text;
}

}  // namespace

void ui::RichAppend(Control* c, const std::string& cp1251, uint32_t color, unsigned style) {
  RichLog* log = LogOf(c);
  if (!log || cp1251.empty()) return;
  QTextCharFormat format;
  format.setForeground(ColorOfReference(color));
  format.setFontWeight((style & 1) ? QFont::Bold : QFont::Normal);
  format.setFontItalic(style & 2);
  format.setFontUnderline(style & 4);
  log->Append(LogText(cp1251, log->endsInCr), format);
}

void ui::RichClear(Control* c) {
  if (RichLog* log = LogOf(c)) log->Clear();
}
