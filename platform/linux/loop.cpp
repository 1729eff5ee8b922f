/*
 * Runs the program's message loop as a single QEventLoop, reached through `running` so that
 * EndMessageLoop can stop it from a handler; a nested RunMessageLoop returns at once.
 */
#include <QCoreApplication>
#include <QEventLoop>

#include "platform/linux/control.h"

namespace {
QEventLoop* running = nullptr;
}

void qtui::EndMessageLoop() {
  if (running) running->quit();
}

void ui::RunMessageLoop() {
  Control* window = qtui::MainWindow();
  if (!window || window->closed || running) return;
  QEventLoop loop;
  running = &loop;
  loop.exec();
  running = nullptr;
}

void ui::ProcessPendingEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Controls destroyed from inside their own handlers go now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
