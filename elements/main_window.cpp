/*
 * Keeps the pointer to the first window and leads each window from start to close. Construction
 * only queues Start; the start step then raises OnCreate before the window is shown, and
 * CloseQuery raises OnClose once closing is allowed.
 */
#include "elements/main_window.h"

namespace {
MainWindow* applicationWindow = nullptr;
}

MainWindow* ApplicationMainWindow() { return applicationWindow; }

MainWindow::MainWindow() : ControlElement(ui::Kind::MainWindow, nullptr) {
  if (!applicationWindow) applicationWindow = this;
  RegisterStartHandler([this] { Start(); });
}

MainWindow::~MainWindow() {
  // Only the recorded window clears the pointer, so destroying a second one leaves it intact.
  if (applicationWindow == this) applicationWindow = nullptr;
}

void MainWindow::Initialized() {
  ui::SetIcon(Handle());
  Centre();
}

void MainWindow::Centre() {
  int screenWidth = 0, screenHeight = 0;
  ui::ScreenSize(screenWidth, screenHeight);
  Left = (screenWidth - Width) / 2;
  Top = (screenHeight - Height) / 2;
  SetBounds({Left, Top, Width, Height});
}

void MainWindow::Start() {
  FireNull(OnCreate);
  if (!Handle()) return;
  // Centred again, so a Width or Height changed by an OnCreate receiver is taken into account.
  Centre();
  SetShown(Visible);
}

bool MainWindow::CloseQuery() {
  Value answer;
  Query(CanClosePoint, answer);
  // A linked point that answers false refuses the close; an unlinked one never does.
  if (CanClosePoint.Linked() && !AsTruth(answer)) return false;
  FireNull(OnClose);
  return true;
}
