/*
 * Subtracts margins and fixed sizes from the extent, then walks the items in order, giving each
 * its place.
 */
#include "elements/box_arrange.h"

#include <cmath>

std::vector<BoxPlace> ArrangeBox(int extent, int margin, int spacing, const std::vector<BoxItem>& items) {
  int n = int(items.size());
  double free = extent - 2.0 * margin;
  for (const auto& item : items)
    if (item.Share == 0) free -= item.Size;
  std::vector<BoxPlace> places;
  int position = margin;
  for (const auto& item : items) {
    int size = item.Size;
    // Extent 200, margin 10, spacing 5, items fixed 50 and two shares of 50: free is 130, less two
    // gaps 120, so each share gets 60, at 65 and 130.
    if (item.Share != 0) size = int(std::nearbyint((free - (n - 1) * double(spacing)) / 100.0 * item.Share));
    places.push_back({position, size});
    position += size + spacing;
  }
  return places;
}
