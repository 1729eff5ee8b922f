#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "platform/ui_test.h"

bool ui_test::WaitFor(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    ui::ProcessPendingEvents();
    if (done()) return true;
    if (timer.elapsed() >= timeoutMs) return false;
    // The toolkit's timed processing does not wait for events; a short sleep keeps this from spinning.
    QThread::msleep(1);
  }
}
