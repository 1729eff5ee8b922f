#include "platform/log_text.h"

#include <array>

#include "platform/linux/codepage.h"

namespace {

// Every control byte but tab and the line ends shows as this, so no byte is lost from sight.
constexpr char16_t kPlaceholder = 0x25A1;

// What each byte shows as; CR and LF are decided apart.
const std::array<QChar, 256>& Shown() {
  static const std::array<QChar, 256> shown = [] {
    std::array<QChar, 256> table;
    for (int b = 0; b < 256; ++b)
      table[size_t(b)] = b < 0x20 && b != '\t' ? QChar(kPlaceholder) : qtui::CharFromCp1251(static_cast<unsigned char>(b));
    return table;
  }();
  return shown;
}

}  // namespace

QString LogText(const std::string& bytes, bool& endsInCr) {
  const std::array<QChar, 256>& shown = Shown();
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  qsizetype n = 0;
  bool afterCr = endsInCr;
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == '\r') {
      out[n++] = u'\n';
    } else if (b != '\n') {
      out[n++] = shown[b];
    } else if (!afterCr) {
      out[n++] = u'\n';
    }
    afterCr = b == '\r';
  }
  endsInCr = afterCr;
  text.truncate(n);
  return text;
}
