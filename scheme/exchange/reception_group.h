#pragma once
// The reception group "Приём": every received value is appended to a read-only log.
#include "elements/container.h"
#include "elements/group_box.h"
#include "elements/rich_edit.h"

class ReceptionGroup : public ChildScheme {
 public:
  ReceptionGroup(Container* container, Scheme* parentScheme, ControlElement* parentControl);

  GroupBox* ReceptionFrame;
  RichEdit* Log;
};
