#pragma once
// The transmission group "Передача": the memo's display lines are sent one by one, each followed by
// the line ending that the "r" and "n" boxes choose, on "Отправить" or Ctrl+Shift+Enter.
#include "elements/button.h"
#include "elements/check_box.h"
#include "elements/container.h"
#include "elements/demux.h"
#include "elements/for_each.h"
#include "elements/format.h"
#include "elements/group_box.h"
#include "elements/key_filter.h"
#include "elements/memo.h"
#include "elements/read_notifier.h"
#include "elements/sequence.h"
#include "elements/store.h"
#include "elements/substitute.h"

class TransmissionGroup : public ChildScheme {
 public:
  TransmissionGroup(Container* container, Scheme* parentScheme, ControlElement* parentControl);

  GroupBox* TransmitFrame;
  Button* SendButton;
  ForEach* LineEnum;
  KeyFilter* SendKeyMask;
  Memo* TextMemo;
  Substitute* EndingData;
  Sequence* LineHub;
  CheckBox* CrBox;
  CheckBox* LfBox;
  ReadNotifier* EndingSource;
  Demux* CrRoute;
  Demux* LfRoute;
  Store* CrMemory;
  Sequence* EndingHub;
  Sequence* CrHub;
  Format* LfFormat;
  Substitute* PlainEndingData;
};
