#pragma once
#include "elements/control_element.h"

// The top-level window: centred when initialised and again when first shown; its closing ends the
// message loop.
class MainWindow : public ControlElement {
 public:
  MainWindow();
  ~MainWindow() override;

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

// The first main window made, which owns the application's message boxes; null before and after it.
MainWindow* ApplicationMainWindow();
