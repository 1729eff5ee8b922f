#pragma once
#include "elements/control.h"

// The top-level window: centred when initialised and again when first shown; its closing ends the
// message loop.
class MainWindow : public Control {
 public:
  MainWindow();
  ~MainWindow();

  Link OnCreate;
  Link OnClose;
  Link CanClosePoint;

 protected:
  void Initialized() override;
  bool CloseQuery() override;

 private:
  void Centre();
  void Start();
};

// The first main form made, which owns the application's message boxes; null before and after it.
MainWindow* ApplicationMainWindow();
