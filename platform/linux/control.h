#pragma once
// What the window library keeps for every control, and the helpers its parts share.
#include <QSize>
#include <QWidget>
#include <exception>
#include <vector>

#include "platform/lifetime.h"
#include "platform/ui.h"

struct ui::Control {
  Kind kind = Kind::Panel;
  QWidget* widget = nullptr;
  Events* events = nullptr;
  Control* parent = nullptr;
  std::vector<Control*> children;  // in creation order
  std::vector<Hook*> hooks;
  int tabOrder = 0;
  QSize reportedSize;        // the size the hooks last heard of
  int settingText = 0;       // memo: changes of our own, not the user's
  bool navigation = false;   // main window: Tab and Shift+Tab move the focus
  bool inputOff = false;     // container: disabled, so neither it nor what it holds takes input
  bool closed = false;       // main window: closed, and not shown again since
  bool shownBefore = false;  // main window
  Lifetime life;             // tells a call that ran element code whether the control outlived it
};

namespace qtui {

// The control a widget (or the viewport of a scrolling control) belongs to; null for others.
ui::Control* ControlOf(const QObject* object);
// The main window: the first one made while no other exists.
ui::Control* MainWindow();

// Element code called from a toolkit callback: a fault escaping it ends the program.
class DispatchScope {
 public:
  DispatchScope();
  ~DispatchScope();
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;
};
bool InDispatch();

template <class Call>
void Deliver(Call&& call) {
  DispatchScope scope;
  try {
    call();
  } catch (const std::exception& fault) {
    ui::FatalFault(fault.what());
  } catch (...) {
    ui::FatalFault("Unknown fault");
  }
}

// Applies the main window's size-limit hooks as its minimum size.
void ApplySizeLimits(ui::Control* window);
// Calls the Resized hooks when the widget's size differs from what they last heard.
void NotifyResized(ui::Control* control);
// A label takes the size of its caption; other controls keep theirs.
void FitToCaption(ui::Control* control);
// A hidden scrolling control lays its text out at its width now; the toolkit would wait for showing.
void LayOutWhileHidden(ui::Control* control);

// Main window closing: the loop running for it ends.
void EndMessageLoop();

// Enabled itself, and inside no disabled container: what the user can reach.
bool TakesInput(const ui::Control* control);

// The next (or previous) tab stop after `from` that is enabled and shown, with all its parents; null
// when there is none.
ui::Control* NextInTabOrder(ui::Control* from, bool forward);
// Keyboard navigation: the focus goes to the next or previous tab stop after `from`. Answers false
// when the window has no keyboard navigation, so the key is the control's own.
bool MoveFocus(ui::Control* from, bool forward);

void WatchInput(ui::Control* control);                       // routes the widget's input to the control's events
QWidget* MakeWidget(ui::Control* control, QWidget* parent);  // the widget of the control's kind

}  // namespace qtui
