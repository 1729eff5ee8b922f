#include "elements/box_layout.h"

#include <algorithm>

THIBoxLayout::THIBoxLayout(THIControl* host, bool vertical) : host_(host), vertical_(vertical) {}

THIBoxLayout::~THIBoxLayout() {
  if (attached_ && host_->Handle()) ui::RemoveHook(host_->Handle(), this);
}

void THIBoxLayout::Add(THIControl* member) {
  auto designed = [this](const THIControl* c) { return vertical_ ? c->Top : c->Left; };
  auto at = std::upper_bound(members_.begin(), members_.end(), member,
                             [&](const THIControl* a, const THIControl* b) { return designed(a) < designed(b); });
  members_.insert(at, member);
  if (attached_) Arrange();
}

void THIBoxLayout::Attach() {
  if (attached_ || !host_->Handle()) return;
  attached_ = true;
  ui::AddHook(host_->Handle(), this);
  Arrange();
}

void THIBoxLayout::Resized(ui::Control*) { Arrange(); }

void THIBoxLayout::Arrange() {
  int width = 0, height = 0;
  ui::ClientSize(host_->Handle(), width, height);
  std::vector<TBoxItem> items;
  for (THIControl* member : members_) {
    ui::Rect r = ui::Bounds(member->Handle());
    items.push_back(vertical_ ? TBoxItem{r.Height, member->LayoutHeight} : TBoxItem{r.Width, member->LayoutWidth});
  }
  std::vector<TBoxPlace> places = ArrangeBox(vertical_ ? height : width, Margin, Spacing, items);
  int across = std::max(0, (vertical_ ? width : height) - 2 * Margin);
  for (size_t i = 0; i < members_.size(); ++i) {
    ui::Rect r = vertical_ ? ui::Rect{Margin, places[i].Position, across, places[i].Size}
                           : ui::Rect{places[i].Position, Margin, places[i].Size, across};
    members_[i]->SetBounds(r);
  }
}
