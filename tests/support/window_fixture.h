#pragma once
// A shown main window with firing on, for tests of controls and schemes.
#include <gtest/gtest.h>

#include <memory>

#include "elements/link.h"
#include "elements/main_window.h"
#include "platform/ui_test.h"

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    SetFiringEnabled(false);
    form = std::make_unique<MainWindow>();
    form->Width = 600, form->Height = 400;
    form->Init();
  }
  // Runs the start step: firing on, the window shown.
  void Start() {
    RunStartStep();
    ui::ProcessPendingEvents();
  }
  void TearDown() override {
    form.reset();
    SetFiringEnabled(false);
  }
  std::unique_ptr<MainWindow> form;
};
