#pragma once
// The transmission group "Передача": the memo's display lines are sent one by one, each followed by
// the line ending that the "r" and "n" boxes choose, on "Отправить" or Ctrl+Shift+Enter.
#include "elements/hiArrayEnum.h"
#include "elements/hiButton.h"
#include "elements/hiCheckBox.h"
#include "elements/hiDoData.h"
#include "elements/hiEventFromData.h"
#include "elements/hiFormatStr.h"
#include "elements/hiGroupBox.h"
#include "elements/hiHub.h"
#include "elements/hiIndexToChanel.h"
#include "elements/hiKeyMask.h"
#include "elements/hiMemo.h"
#include "elements/hiMemory.h"
#include "elements/multi.h"

class TClassChildGroupBox_2519970 : public TClassMultiBase {
 public:
  TClassChildGroupBox_2519970(THIMultiElement* container, TScheme* parentScheme, THIControl* parentControl);

  THIGroupBox* TransmitFrame;
  THIButton* SendButton;
  THIArrayEnum* LineEnum;
  THIKeyMask* SendKeyMask;
  THIMemo* TextMemo;
  THIDoData* EndingData;
  THIHub* LineHub;
  THICheckBox* CrBox;
  THICheckBox* LfBox;
  THIEventFromData* EndingSource;
  THIIndexToChanel* CrRoute;
  THIIndexToChanel* LfRoute;
  THIMemory* CrMemory;
  THIHub* EndingHub;
  THIHub* CrHub;
  THIFormatStr* LfFormat;
  THIDoData* PlainEndingData;
};
