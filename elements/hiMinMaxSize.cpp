/*
 * Hooks a window so that its size queries are answered from the limits stored here.
 */
#include "elements/hiMinMaxSize.h"

THIMinMaxSize::THIMinMaxSize(THIControl* window) : window_(window) {}

THIMinMaxSize::~THIMinMaxSize() {
  // Once attached, the window must outlive this object, because its handle is read here.
  if (attached_ && window_->Handle()) ui::RemoveHook(window_->Handle(), this);
}

void THIMinMaxSize::Attach() {
  // A call before the window has a handle does nothing and can be repeated later; after attaching,
  // further calls add no second hook.
  if (attached_ || !window_->Handle()) return;
  attached_ = true;
  ui::AddHook(window_->Handle(), this);
}

void THIMinMaxSize::SizeLimits(ui::Control*, Limits& limits) {
  limits.MinWidth = MinWidth;
  limits.MinHeight = MinHeight;
  limits.MaxLeft = MaxLeft;
  limits.MaxTop = MaxTop;
}
