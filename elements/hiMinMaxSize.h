#pragma once
#include "elements/control.h"

// Keeps a top-level window from being made smaller than its minimum tracking size.
class THIMinMaxSize final : public ui::Hook {
 public:
  explicit THIMinMaxSize(THIControl* window);
  THIMinMaxSize(const THIMinMaxSize&) = delete;
  THIMinMaxSize& operator=(const THIMinMaxSize&) = delete;
  ~THIMinMaxSize();

  int MinWidth = 0, MinHeight = 0;
  int MaxLeft = 0, MaxTop = 0;  // where a maximised window goes

  void Attach();

 protected:
  void SizeLimits(ui::Control* window, Limits& limits) override;

 private:
  THIControl* window_;
  bool attached_ = false;
};
