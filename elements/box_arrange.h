#pragma once
// The arithmetic of box layouts, apart from any control.
#include <vector>

struct BoxItem {
  int Size;   // current size along the layout's direction
  int Share;  // percent of the free space; 0 keeps Size
};
struct BoxPlace {
  int Position, Size;
};
// Places the members along one direction of `extent` pixels; halves round to even.
std::vector<BoxPlace> ArrangeBox(int extent, int margin, int spacing, const std::vector<BoxItem>& items);
