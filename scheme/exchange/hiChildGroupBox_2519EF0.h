#pragma once
// The reception group "Приём": every received value is appended to a read-only log.
#include "elements/hiGroupBox.h"
#include "elements/hiRichEdit.h"
#include "elements/multi.h"

class TClassChildGroupBox_2519EF0 : public TClassMultiBase {
 public:
  TClassChildGroupBox_2519EF0(THIMultiElement* container, TScheme* parentScheme, THIControl* parentControl);

  THIGroupBox* ReceptionFrame;
  THIRichEdit* Log;
};
