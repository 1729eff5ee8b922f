/*
 * Takes the main form from construction to closing. The constructor registers Start, which the
 * start step runs later: it raises the create event, then centres and shows the window. CloseQuery
 * can refuse to close.
 */
#include "elements/hiMainForm.h"

namespace {
THIMainForm* applicationForm = nullptr;
}

THIMainForm* ApplicationMainForm() { return applicationForm; }

THIMainForm::THIMainForm() : THIControl(ui::Kind::MainWindow, nullptr) {
  if (!applicationForm) applicationForm = this;
  // The handler captures this, so the form must still exist when the start step runs.
  RegisterStartHandler([this] { Start(); });
}

THIMainForm::~THIMainForm() {
  if (applicationForm == this) applicationForm = nullptr;
}

void THIMainForm::Initialized() {
  ui::SetIcon(Handle());
  Centre();
}

void THIMainForm::Centre() {
  int screenWidth = 0, screenHeight = 0;
  ui::ScreenSize(screenWidth, screenHeight);
  // A window 800 wide on a screen 1920 wide gets Left = (1920 - 800) / 2 = 560.
  Left = (screenWidth - Width) / 2;
  Top = (screenHeight - Height) / 2;
  SetBounds({Left, Top, Width, Height});
}

void THIMainForm::Start() {
  FireNull(EventCreate);
  if (!Handle()) return;
  Centre();
  SetShown(Visible);
}

bool THIMainForm::CloseQuery() {
  TData answer;
  Query(CanClosePoint, answer);
  if (CanClosePoint.Linked() && !AsTruth(answer)) return false;
  FireNull(EventClose);
  return true;
}
