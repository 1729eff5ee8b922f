#pragma once
// Colour references as the system writes them: red in the lowest byte, then green, then blue; a
// negative value is the system colour whose index is in the lowest byte.
#include <QColor>
#include <cstdint>

namespace qtui {

QColor ColorOfReference(uint32_t reference);
uint32_t ReferenceOfColor(const QColor& color);

}  // namespace qtui
