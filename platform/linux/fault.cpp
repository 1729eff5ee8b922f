#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/ui.h"

void ui::FatalFault(const std::string& message) {
  if (QApplication::instance()) {
    MessageBox(nullptr, message, std::string(), BoxIcon::Error, true);
  } else {
    std::fprintf(stderr, "%s\n", message.c_str());
  }
  std::fflush(nullptr);
  // Nothing else runs: the program's state is not to be trusted any more.
  std::_Exit(1);
}
