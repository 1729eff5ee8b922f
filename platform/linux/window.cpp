/*
 * Handles the program icon, the primary screen's size and close requests through Qt; the icon and
 * close calls ignore null and anything but a main window.
 */
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QWidget>

#include "platform/linux/control.h"

// Resources of a static library are registered by hand, once, from outside any namespace.
static bool RegisterIconResource() {
  Q_INIT_RESOURCE(icon);
  return true;
}

void ui::SetIcon(Control* window) {
  if (!window || window->kind != Kind::MainWindow) return;
  // The static runs the registration on the first call only, ahead of addFile, because the ":/"
  // paths resolve only in registered resources.
  static const bool registered = RegisterIconResource();
  (void)registered;
  QIcon icon;
  for (const char* size : {"48", "32", "16"}) icon.addFile(QStringLiteral(":/tcpterm/icon-%1.png").arg(size));
  window->widget->setWindowIcon(icon);
  QGuiApplication::setWindowIcon(icon);
}

void ui::ScreenSize(int& width, int& height) {
  // Without a primary screen both stay 0.
  width = height = 0;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    width = screen->size().width();
    height = screen->size().height();
  }
}

void ui::Close(Control* window) {
  if (window && window->kind == Kind::MainWindow) window->widget->close();
}
