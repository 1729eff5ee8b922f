/*
 * Turns received bytes into showable ones in one pass, carrying the CR state from call to call.
 */
#include "platform/log_text.h"

namespace {

// Bytes below this one are control bytes.
constexpr unsigned char FirstPrintable = 0x20;

}  // namespace

std::string log_text::Shown(const std::string& bytes, bool& endsInCr) {
  std::string shown(bytes.size(), '\0');
  size_t n = 0;
  bool afterCr = endsInCr;
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= FirstPrintable || b == '\t')
      shown[n++] = ch;
    else if (b == '\r' || (b == '\n' && !afterCr))
      shown[n++] = '\n';
    else if (b != '\n')
      shown[n++] = Placeholder;
    // An LF right after a CR adds nothing: "a\r" then "\nb" gives "a\n" and "b".
    afterCr = b == '\r';
  }
  endsInCr = afterCr;
  shown.resize(n);
  return shown;
}
