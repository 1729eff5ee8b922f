/*
 * Turns a control's rendering or a window's icon into a flat list of colors that tests can
 * compare. Both go through PixelsOf; a control that is not visible, or a window without an icon of
 * its own, gives an empty list.
 */
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "platform/linux/colors.h"
#include "platform/linux/control.h"
#include "platform/ui_test.h"

namespace {

// Rows run top to bottom, so pixel (x, y) is at y * width + x.
std::vector<uint32_t> PixelsOf(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  std::vector<uint32_t> pixels;
  pixels.reserve(size_t(image.width()) * size_t(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor color = image.pixelColor(x, y);
      // Only full transparency becomes Clear; a partly transparent pixel is passed on as a color.
      pixels.push_back(color.alpha() == 0 ? ui_test::Clear : qtui::ReferenceOfColor(color));
    }
  }
  return pixels;
}

}  // namespace

std::vector<uint32_t> ui_test::Picture(ui::Control* c) {
  if (!ShownOnScreen(c)) return {};
  return PixelsOf(c->widget->grab().toImage());
}

std::vector<uint32_t> ui_test::IconPicture(ui::Control* window, int size) {
  if (!window || window->kind != ui::Kind::MainWindow || !window->widget->testAttribute(Qt::WA_SetWindowIcon))
    return {};
  return PixelsOf(window->widget->windowIcon().pixmap(size, size).toImage());
}
