#include <QApplication>

#include "platform/ui.h"

void ui::RunMessageLoop() { QApplication::exec(); }

void ui::ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }
