// What the log shows for received bytes, fed in appends cut anywhere (a CR at the end of one and the
// LF at the start of the next among them). It must equal a plain reading of the whole byte stream:
// CR, LF and CR LF each end one line, tab stays, every other control byte (zero included) is the
// placeholder, and every other byte stays as it came; how the bytes were cut changes nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "platform/log_text.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

std::string ReferenceShown(const std::string& bytes, bool afterCr) {
  std::string shown;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const bool lfOfCrLf = b == '\n' && (i > 0 ? bytes[i - 1] == '\r' : afterCr);
    if (b == '\r' || (b == '\n' && !lfOfCrLf))
      shown += '\n';
    else if (b == '\n')
      continue;
    else if (b == '\t')
      shown += '\t';
    else if (b < 0x20)
      shown += log_text::Placeholder;
    else
      shown += char(b);
  }
  return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const bool startsAfterCr = in.ConsumeBool();
  // Cuts come from the end of the input, the bytes from its front.
  std::vector<size_t> lengths;
  const size_t cuts = in.ConsumeIntegralInRange<size_t>(0, 16);
  while (lengths.size() < cuts && in.remaining_bytes() > 0) lengths.push_back(in.ConsumeIntegralInRange<size_t>(0, 32));
  const std::string bytes = in.ConsumeRemainingBytesAsString();

  std::string pieces;
  bool endsInCr = startsAfterCr;
  size_t at = 0;
  for (size_t k = 0; at < bytes.size(); ++k) {
    const size_t length = k < lengths.size() ? lengths[k] : bytes.size() - at;
    const std::string piece = bytes.substr(at, length);
    at += piece.size();
    const bool before = endsInCr;
    pieces += log_text::Shown(piece, endsInCr);
    FUZZ_CHECK(endsInCr == (piece.empty() ? before : piece.back() == '\r'), "the CR carried is the last byte's");
  }

  const std::string expected = ReferenceShown(bytes, startsAfterCr);
  FUZZ_CHECK(pieces == expected, "the appends show what the whole stream must show");
  bool whole = startsAfterCr;
  FUZZ_CHECK(log_text::Shown(bytes, whole) == pieces, "the cuts between appends change nothing");
  FUZZ_CHECK(whole == endsInCr, "the CR carried does not depend on the cuts");
  return 0;
}
