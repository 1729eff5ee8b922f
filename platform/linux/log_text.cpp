#include "platform/linux/log_text.h"

#include "platform/linux/codepage.h"

namespace {

// Every control byte but tab and the line ends shows as this, so no byte is lost from sight.
constexpr char16_t kPlaceholder = 0x25A1;

}  // namespace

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
