/*
 * Reads the members' current native bounds, has ArrangeBox work out the layout direction, and
 * writes the new bounds back. Across that direction every member fills the host between its
 * margins. Once attached, adding a member or resizing the host arranges everything again.
 */
#include "elements/box_layout.h"

#include <algorithm>

BoxLayout::BoxLayout(ControlElement* host, bool vertical) : host_(host), vertical_(vertical) {}

BoxLayout::~BoxLayout() {
  // An attached layout reads its host here, so the host must outlive it.
  if (attached_ && host_->Handle()) ui::RemoveHook(host_->Handle(), this);
}

void BoxLayout::Add(ControlElement* member) {
  auto designed = [this](const ControlElement* c) { return vertical_ ? c->Top : c->Left; };
  // upper_bound puts a member after those with an equal designed position, so ties keep the order
  // in which they were added.
  auto at =
      std::upper_bound(members_.begin(), members_.end(), member,
                       [&](const ControlElement* a, const ControlElement* b) { return designed(a) < designed(b); });
  members_.insert(at, member);
  if (attached_) Arrange();
}

void BoxLayout::Attach() {
  // Before the host has a native control this does nothing and can be called again later; once
  // attached, further calls have no effect, so the hook is added once.
  if (attached_ || !host_->Handle()) return;
  attached_ = true;
  ui::AddHook(host_->Handle(), this);
  Arrange();
}

void BoxLayout::Resized(ui::Control*) { Arrange(); }

void BoxLayout::Arrange() {
  int width = 0, height = 0;
  ui::ClientSize(host_->Handle(), width, height);
  std::vector<BoxItem> items;
  for (ControlElement* member : members_) {
    ui::Rect r = ui::Bounds(member->Handle());
    items.push_back(vertical_ ? BoxItem{r.Height, member->LayoutHeight} : BoxItem{r.Width, member->LayoutWidth});
  }
  std::vector<BoxPlace> places = ArrangeBox(vertical_ ? height : width, Margin, Spacing, items);
  int across = std::max(0, (vertical_ ? width : height) - 2 * Margin);
  for (size_t i = 0; i < members_.size(); ++i) {
    ui::Rect r = vertical_ ? ui::Rect{Margin, places[i].Position, across, places[i].Size}
                           : ui::Rect{places[i].Position, Margin, places[i].Size, across};
    members_[i]->SetBounds(r);
  }
}
