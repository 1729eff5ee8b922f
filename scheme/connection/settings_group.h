/*
 * Declares the elements that the constructor makes and links; the class has no other methods, so
 * its behaviour lies in those links.
 */
#pragma once
// The connection settings group "Настройки": address, port, Connect, Disconnect and the host check.
#include "elements/arithmetic.h"
#include "elements/button.h"
#include "elements/compare.h"
#include "elements/container.h"
#include "elements/edit.h"
#include "elements/format.h"
#include "elements/group_box.h"
#include "elements/label.h"
#include "elements/message_dialog.h"
#include "elements/sequence.h"
#include "elements/substitute.h"
#include "net/ping.h"

class SettingsGroup : public ChildScheme {
 public:
  SettingsGroup(Container* container, Scheme* parentScheme, ControlElement* parentControl);

  GroupBox* SettingsFrame;
  Edit* AddressEdit;
  Label* AddressLabel;
  Label* PortLabel;
  Edit* PortEdit;
  Button* DisconnectButton;
  Button* ConnectButton;
  // Sits between EnableHub and InputLockHub, which makes the second hub carry the opposite of the
  // link state.
  Arithmetic* EnableInverter;
  Sequence* EnableHub;
  Sequence* InputLockHub;
  Compare* EnterKeyCheck;
  Button* PingButton;
  Ping* HostPing;
  MessageDialog* PingFailMessage;
  Substitute* ConnectValue;
  Format* PingFailText;
};
