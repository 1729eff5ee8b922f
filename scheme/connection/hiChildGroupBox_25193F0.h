/*
 * Declares the scheme class of the settings group, with pointers to its edits, labels, buttons and
 * the logic elements behind them.
 */
#pragma once
// The connection settings group "Настройки": address, port, Connect, Disconnect and the host check.
#include "elements/hiButton.h"
#include "elements/hiDoData.h"
#include "elements/hiEdit.h"
#include "elements/hiFormatStr.h"
#include "elements/hiGroupBox.h"
#include "elements/hiHub.h"
#include "elements/hiIf_else.h"
#include "elements/hiLabel.h"
#include "elements/hiMath.h"
#include "elements/hiMessage.h"
#include "elements/multi.h"
#include "net/hiPing.h"

// TClassChildPanel_2519080 hands this class to SettingsBox as its factory. It links outputs 0 and
// 1 to connecting and disconnecting, reads the TCP port from data port 0 and sends the link state,
// 1 or 0, to port 0.
class TClassChildGroupBox_25193F0 : public TClassMultiBase {
 public:
  TClassChildGroupBox_25193F0(THIMultiElement* container, TScheme* parentScheme, THIControl* parentControl);

  THIGroupBox* SettingsFrame;
  THIEdit* AddressEdit;
  THILabel* AddressLabel;
  THILabel* PortLabel;
  THIEdit* PortEdit;
  THIButton* DisconnectButton;
  THIButton* ConnectButton;
  THIMath* EnableInverter;
  THIHub* EnableHub;
  THIHub* InputLockHub;
  THIIf_else* EnterKeyCheck;
  THIButton* PingButton;
  THIPing* HostPing;
  THIMessage* PingFailMessage;
  THIDoData* ConnectValue;
  THIFormatStr* PingFailText;
};
