/*
 * Hooks a window and answers its size queries from the public limit fields. Attach does nothing
 * until the window has a handle, so it has to be called again once one exists.
 */
#include "elements/size_limits.h"

SizeLimits::SizeLimits(ControlElement* window) : window_(window) {}

SizeLimits::~SizeLimits() {
  // The handle is read here, so the element must outlive an attached hook.
  if (attached_ && window_->Handle()) ui::RemoveHook(window_->Handle(), this);
}

void SizeLimits::Attach() {
  if (attached_ || !window_->Handle()) return;
  attached_ = true;
  ui::AddHook(window_->Handle(), this);
}

void SizeLimits::LimitSize(ui::Control*, Limits& limits) {
  limits.MinWidth = MinWidth;
  limits.MinHeight = MinHeight;
  limits.MaxLeft = MaxLeft;
  limits.MaxTop = MaxTop;
}
