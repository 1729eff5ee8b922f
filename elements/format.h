#pragma once
#include <string>
#include <vector>

#include "elements/link.h"

// Replaces %1, %2, ... in its mask by its parameters, taken as text, and raises the result.
class Format {
 public:
  explicit Format(size_t parameters) : ParameterPoints(parameters) {}
  std::string Mask;
  std::vector<Link> ParameterPoints;
  Link OnResult;

  void Apply(Value& value, uint16_t index);

 private:
  std::vector<std::string> spareParameters_;
};

std::string FormatMask(const std::string& mask, const std::vector<std::string>& parameters);
