#include "elements/format.h"

#include "elements/take.h"

std::string FormatMask(const std::string& mask, const std::vector<std::string>& parameters) {
  // One pass, so a parameter holding "%2" is never substituted again.
  std::string out;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == '%' && i + 1 < mask.size() && mask[i + 1] >= '1' && mask[i + 1] <= '9') {
      size_t n = size_t(mask[i + 1] - '1');
      // A number beyond the parameters stays as written: with two parameters, "%3" comes out as
      // "%3".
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
  // The room of the parameters is kept from one value to the next; a value that comes while they
  // are taken (a data point that fires into this element again) takes room of its own.
  std::vector<std::string> parameters;
  parameters.swap(spareParameters_);
  parameters.clear();
  for (const Link& point : ParameterPoints) parameters.push_back(TakeText(value, point, std::string()));
  Value result = MakeString(FormatMask(Mask, parameters));
  if (parameters.capacity() > spareParameters_.capacity()) parameters.swap(spareParameters_);
  Fire(OnResult, result);
}
