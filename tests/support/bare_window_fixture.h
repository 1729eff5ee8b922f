#pragma once
// A bare main window of the window library that tests of the seam put their controls in.
#include <gtest/gtest.h>

#include "platform/ui.h"

class BareWindowTest : public testing::Test {
 protected:
  // The window, hidden, at `bounds`; `events` hear what it reports.
  void MakeWindow(const ui::Rect& bounds, ui::Events* events = nullptr) {
    window = ui::Create(ui::Kind::MainWindow, nullptr, events);
    ui::SetBounds(window, bounds);
  }
  void Show() {
    ui::SetVisible(window, true);
    ui::ProcessPendingEvents();
  }
  void TearDown() override {
    ui::Destroy(window);
    ui::ProcessPendingEvents();
  }

  ui::Control* window = nullptr;
};
