/*
 * Shrinks one free rectangle from its edges in three passes over the list. Within a pass, list
 * order decides which item sits nearer the edge, and every filling item gets the same remainder.
 */
#include "elements/align.h"

#include <algorithm>

void AlignChildren(const ui::Rect& area, std::vector<AlignItem>& items) {
  int left = area.Left, top = area.Top;
  int right = area.Left + area.Width, bottom = area.Top + area.Height;
  for (auto& item : items) {
    ui::Rect& r = item.Bounds;
    if (item.Align == Alignment::Top) {
      r = {left, top, right - left, r.Height};
      top += r.Height;
    } else if (item.Align == Alignment::Bottom) {
      r = {left, bottom - r.Height, right - left, r.Height};
      bottom -= r.Height;
    }
  }
  for (auto& item : items) {
    ui::Rect& r = item.Bounds;
    if (item.Align == Alignment::Left) {
      r = {left, top, r.Width, bottom - top};
      left += r.Width;
    } else if (item.Align == Alignment::Right) {
      r = {right - r.Width, top, r.Width, bottom - top};
      right -= r.Width;
    }
  }
  // Sides may overrun the area: in a width of 100, left items of 70 and 50 move left to 120, and
  // the remaining -20 is clamped to 0.
  for (auto& item : items)
    if (item.Align == Alignment::Client)
      item.Bounds = {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}
