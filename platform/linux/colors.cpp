#include "platform/linux/colors.h"

#include <QApplication>
#include <QPalette>
#include <iterator>

#include "platform/color_reference.h"

namespace {

struct SystemColor {
  QPalette::ColorGroup Group;
  QPalette::ColorRole Role;
};

// The system's colour indexes 0..30, by what each one paints.
constexpr SystemColor SystemColors[] = {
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
constexpr size_t WindowTextIndex = 8;

}  // namespace

QColor qtui::ColorOfReference(uint32_t reference) {
  using namespace color_reference;
  if (IsSystemColor(reference)) {
    const size_t index = size_t(SystemColorIndex(reference));
    // An index the system does not know paints as window text.
    const SystemColor sys = index < std::size(SystemColors) ? SystemColors[index] : SystemColors[WindowTextIndex];
    return QApplication::palette().color(sys.Group, sys.Role);
  }
  return QColor(Red(reference), Green(reference), Blue(reference));
}

uint32_t qtui::ReferenceOfColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  return color_reference::FromRgb(uint8_t(rgb.red()), uint8_t(rgb.green()), uint8_t(rgb.blue()));
}
