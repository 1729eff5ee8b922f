#pragma once
#include "elements/control_element.h"

// Keeps a top-level window from being made smaller than its minimum tracking size.
class SizeLimits final : public ui::Hook {
 public:
  explicit SizeLimits(ControlElement* window);
  SizeLimits(const SizeLimits&) = delete;
  SizeLimits& operator=(const SizeLimits&) = delete;
  ~SizeLimits();

  int MinWidth = 0, MinHeight = 0;
  int MaxLeft = 0, MaxTop = 0;  // where a maximised window goes

  void Attach();

 protected:
  void LimitSize(ui::Control* window, Limits& limits) override;

 private:
  ControlElement* window_;
  bool attached_ = false;
};
