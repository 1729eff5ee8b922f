/*
 * Turns colour references into COLORREF values, asking the system for its colours at each call.
 */
#include "platform/windows/colors.h"

#include "platform/color_reference.h"

COLORREF win::ColorOfReference(uint32_t reference) {
  using namespace color_reference;
  if (IsSystemColor(reference)) return GetSysColor(SystemColorIndex(reference));
  return RGB(Red(reference), Green(reference), Blue(reference));
}
