#pragma once
// Colour references (platform/color_reference.h) in the toolkit's colours and back.
#include <QColor>
#include <cstdint>

namespace qtui {

QColor ColorOfReference(uint32_t reference);
uint32_t ReferenceOfColor(const QColor& color);

}  // namespace qtui
