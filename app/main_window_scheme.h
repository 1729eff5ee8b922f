#pragma once
// The main window: the controller panel, the exchange panel and the reception group from top to
// bottom, and the wiring of their ports.
#include "elements/box_layout.h"
#include "elements/container.h"
#include "elements/main_window.h"
#include "elements/size_limits.h"

class MainWindowScheme : public Scheme {
 public:
  MainWindowScheme();
  BoxLayout* ChildLayout() override { return MainLayout; }

  MainWindow* Window;
  Container* ControllerBox;
  Container* ExchangeBox;
  Container* ReceptionBox;
  VBoxLayout* MainLayout;
  SizeLimits* SizeLimiter;
};
