#include "elements/format.h"

#include "elements/take.h"

std::string FormatMask(const std::string& mask, const std::vector<std::string>& parameters) {
  // One pass, so a parameter holding "%2" is never substituted again.
  std::string out;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == '%' && i + 1 < mask.size() && mask[i + 1] >= '1' && mask[i + 1] <= '9') {
      size_t n = size_t(mask[i + 1] - '1');
      if (n < parameters.size()) {
        out += parameters[n];
        ++i;
        continue;
      }
    }
    out += mask[i];
  }
  return out;
}

void Format::Apply(Value& value, uint16_t) {
  std::vector<std::string> parameters;
  parameters.reserve(ParameterPoints.size());
  for (const Link& point : ParameterPoints) parameters.push_back(TakeText(value, point, std::string()));
  Value result = MakeString(FormatMask(Mask, parameters));
  Fire(OnResult, result);
}
