#pragma once
// Placing aligned children inside their parent, apart from any control.
#include <cstdint>
#include <vector>

#include "platform/ui.h"

enum class Alignment : uint8_t { None, Left, Top, Right, Bottom, Client };

// Placement of aligned children: top and bottom first, then left and right, then the filling one.
struct AlignItem {
  Alignment Align;
  ui::Rect Bounds;  // in: current bounds; out: placed bounds
};
void AlignChildren(const ui::Rect& area, std::vector<AlignItem>& items);
