#pragma once
// The connections list group "Соединения": one connected client's address per line.
#include "elements/container.h"
#include "elements/group_box.h"
#include "elements/memo.h"

class ConnectionsGroup : public ChildScheme {
 public:
  ConnectionsGroup(Container* container, Scheme* parentScheme, ControlElement* parentControl);

  GroupBox* ConnectionsFrame;
  Memo* ConnectionsMemo;
};
