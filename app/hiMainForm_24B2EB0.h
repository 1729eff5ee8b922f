#pragma once
// The main window: the controller panel, the exchange panel and the reception group from top to
// bottom, and the wiring of their ports.
#include "elements/box_layout.h"
#include "elements/hiMainForm.h"
#include "elements/hiMinMaxSize.h"
#include "elements/multi.h"

class TClassMainForm_24B2EB0 : public TScheme {
 public:
  TClassMainForm_24B2EB0();
  THIBoxLayout* ChildLayout() override { return MainLayout; }

  THIMainForm* MainForm;
  THIMultiElement* ControllerBox;
  THIMultiElement* ExchangeBox;
  THIMultiElement* ReceptionBox;
  THIVBoxLayout* MainLayout;
  THIMinMaxSize* SizeLimiter;
};
