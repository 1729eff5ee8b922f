#pragma once
// The connections list group "Соединения": one connected client's address per line.
#include "elements/hiGroupBox.h"
#include "elements/hiMemo.h"
#include "elements/multi.h"

class TClassChildGroupBox_2519E40 : public TClassMultiBase {
 public:
  TClassChildGroupBox_2519E40(THIMultiElement* container, TScheme* parentScheme, THIControl* parentControl);

  THIGroupBox* ConnectionsFrame;
  THIMemo* ConnectionsMemo;
};
