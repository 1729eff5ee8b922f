// The format-string element: its mask with %1 ... %9 replaced in one pass by its parameters, each
// taken as text from a linked point, else from the event's chain in order. Checked against a plain
// reading of those rules, for any mask, any parameters and any chain.
#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <string>
#include <vector>

#include "elements/format.h"
#include "elements/link.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// A placeholder is '%' and one digit 1 to 9 naming an existing parameter; everything else, a '%'
// included, stands as it is, and replaced text is never looked at again.
std::string ReferenceFormat(const std::string& mask, const std::vector<std::string>& parameters) {
  std::string out;
  size_t from = 0;
  for (size_t at = mask.find('%'); at != std::string::npos; at = mask.find('%', at + 1)) {
    if (at + 1 >= mask.size()) break;
    const char digit = mask[at + 1];
    if (digit < '1' || digit > '9' || size_t(digit - '0') > parameters.size()) continue;
    out.append(mask, from, at - from);
    out += parameters[size_t(digit - '1')];
    from = at + 2;
    at = from - 1;
  }
  return out + mask.substr(from);
}

Value AnyValue(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return MakeInteger(in.ConsumeIntegral<int32_t>());
    case 1:
      return MakeReal(in.ConsumeFloatingPoint<double>());
    case 2:
      return MakeNull();
    default:
      return MakeString(in.ConsumeRandomLengthString(12));
  }
}

// A data point that answers a fixed value (the no-link reply stands for a port with nothing behind).
struct Point {
  Value Answer;
  void Read(Value& answer, uint16_t) { answer = Answer; }
};

struct Result {
  std::vector<std::string> Texts;
  void Take(Value& value, uint16_t) { Texts.push_back(AsText(value)); }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetFiringEnabled(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  Format format(in.ConsumeIntegralInRange<size_t>(0, 11));
  std::vector<Point> points(format.ParameterPoints.size());
  for (size_t k = 0; k < points.size(); ++k) {
    if (!in.ConsumeBool()) continue;
    points[k].Answer = in.ConsumeBool() ? MakeNoLink() : AnyValue(in);
    format.ParameterPoints[k] = LinkTo<&Point::Read>(&points[k]);
  }
  std::vector<Value> chain(in.ConsumeIntegralInRange<size_t>(0, 12));
  for (Value& v : chain) v = AnyValue(in);
  format.Mask = in.ConsumeRemainingBytesAsString();

  // The parameters as the rules take them: a point that answers comes first; otherwise the chain's
  // next value, and from its first null on nothing but empty text.
  std::vector<std::string> expected;
  size_t next = 0;
  for (size_t k = 0; k < points.size(); ++k) {
    if (format.ParameterPoints[k].Linked() && points[k].Answer.KindOf() != KindNoLink) {
      expected.push_back(AsText(points[k].Answer));
    } else if (next < chain.size() && !chain[next].IsNull()) {
      expected.push_back(AsText(chain[next++]));
    } else {
      expected.push_back(std::string());
      if (next < chain.size()) next = chain.size();  // a null stops the chain
    }
  }
  const std::string reference = ReferenceFormat(format.Mask, expected);
  FUZZ_CHECK(FormatMask(format.Mask, expected) == reference, "the mask is filled in as the rules say");

  // The same through the element, its event value a chain of records.
  std::vector<std::unique_ptr<Value>> records;
  Value event = chain.empty() ? MakeNull() : chain[0];
  Value* last = &event;
  for (size_t k = 1; k < chain.size(); ++k) {
    records.push_back(std::make_unique<Value>(chain[k]));
    last->Next = records.back().get();
    last = last->Next;
  }
  Result result;
  format.OnResult = LinkTo<&Result::Take>(&result);
  Fire(LinkTo<&Format::Apply>(&format), event);
  FUZZ_CHECK(result.Texts.size() == 1, "one result per input");
  FUZZ_CHECK(result.Texts[0] == reference, "the element fills in its mask from points and chain");
  return 0;
}
