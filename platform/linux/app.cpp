#include <QApplication>
#include <exception>

#include "platform/ui.h"

namespace {

// The last guard: a fault that escapes any handler run by the toolkit ends the program.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv) : QApplication(argc, argv) {}

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& fault) {
      ui::FatalFault(fault.what());
    } catch (...) {
      ui::FatalFault("Unknown fault");
    }
  }
};

}  // namespace

void ui::InitApplication(int argc, char** argv) {
  // The application keeps references to both for its whole life.
  static int count = argc;
  static Application* application = new Application(count, argv);
  // The loop ends with the main window, not with the last window closed.
  application->setQuitOnLastWindowClosed(false);
}
