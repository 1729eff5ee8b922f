#include "platform/linux/colors.h"

#include <QApplication>
#include <QPalette>
#include <iterator>

namespace {

struct SystemColor {
  QPalette::ColorGroup Group;
  QPalette::ColorRole Role;
};

// The system's colour indexes 0..30, by what each one paints.
constexpr SystemColor kSystemColors[] = {
    {QPalette::Active, QPalette::Button},           // scroll bar
    {QPalette::Active, QPalette::Dark},             // desktop
    {QPalette::Active, QPalette::Highlight},        // active caption
    {QPalette::Inactive, QPalette::Mid},            // inactive caption
    {QPalette::Active, QPalette::Window},           // menu
    {QPalette::Active, QPalette::Base},             // window
    {QPalette::Active, QPalette::Shadow},           // window frame
    {QPalette::Active, QPalette::WindowText},       // menu text
    {QPalette::Active, QPalette::Text},             // window text
    {QPalette::Active, QPalette::HighlightedText},  // caption text
    {QPalette::Active, QPalette::Window},           // active border
    {QPalette::Inactive, QPalette::Window},         // inactive border
    {QPalette::Active, QPalette::Dark},             // application workspace
    {QPalette::Active, QPalette::Highlight},        // highlight
    {QPalette::Active, QPalette::HighlightedText},  // highlighted text
    {QPalette::Active, QPalette::Button},           // button face
    {QPalette::Active, QPalette::Dark},             // button shadow
    {QPalette::Disabled, QPalette::Text},           // grey text
    {QPalette::Active, QPalette::ButtonText},       // button text
    {QPalette::Inactive, QPalette::WindowText},     // inactive caption text
    {QPalette::Active, QPalette::Light},            // button highlight
    {QPalette::Active, QPalette::Shadow},           // dark 3-D shadow
    {QPalette::Active, QPalette::Midlight},         // 3-D light
    {QPalette::Active, QPalette::ToolTipText},      // info text
    {QPalette::Active, QPalette::ToolTipBase},      // info background
    {QPalette::Active, QPalette::Button},           // (unused index)
    {QPalette::Active, QPalette::Link},             // hot-tracked item
    {QPalette::Active, QPalette::Highlight},        // active caption gradient
    {QPalette::Inactive, QPalette::Mid},            // inactive caption gradient
    {QPalette::Active, QPalette::Highlight},        // highlighted menu item
    {QPalette::Active, QPalette::Window},           // menu bar
};

}  // namespace

QColor qtui::ColorOfReference(uint32_t reference) {
  if (reference & 0x80000000u) {
    const size_t index = reference & 0xFFu;
    // An index the system does not know paints as window text.
    const SystemColor sys = index < std::size(kSystemColors) ? kSystemColors[index] : kSystemColors[8];
    return QApplication::palette().color(sys.Group, sys.Role);
  }
  return QColor(int(reference & 0xFFu), int((reference >> 8) & 0xFFu), int((reference >> 16) & 0xFFu));
}

uint32_t qtui::ReferenceOfColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return uint32_t(rgb.red()) | uint32_t(rgb.green()) << 8 | uint32_t(rgb.blue()) << 16;
}
