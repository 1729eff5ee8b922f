#include <QApplication>

#include "platform/ui.h"

void ui::InitApplication(int argc, char** argv) {
  // QApplication keeps references to both for its whole life.
  static int count = argc;
  static QApplication* application = new QApplication(count, argv);
  (void)application;
}
