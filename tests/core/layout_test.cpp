#include <gtest/gtest.h>

#include "elements/align.h"
#include "elements/box_arrange.h"

namespace {

std::vector<int> Sizes(const std::vector<BoxPlace>& places) {
  std::vector<int> sizes;
  sizes.reserve(places.size());
  for (const auto& p : places) sizes.push_back(p.Size);
  return sizes;
}

TEST(BoxLayout, VerticalSharesOfTheFreeHeight) {
  // Margin 1, spacing 0; the first member keeps its 51 pixels, the others share 347.
  auto places = ArrangeBox(400, 1, 0, {{51, 0}, {10, 40}, {10, 60}});
  EXPECT_EQ(Sizes(places), (std::vector<int>{51, 139, 208}));
  EXPECT_EQ(places[0].Position, 1);
  EXPECT_EQ(places[1].Position, 52);
  EXPECT_EQ(places[2].Position, 191);

  // Enlarging gives all extra height to the sharing members, 40 : 60.
  places = ArrangeBox(602, 1, 0, {{51, 0}, {10, 40}, {10, 60}});
  EXPECT_EQ(Sizes(places), (std::vector<int>{51, 220, 329}));
}

TEST(BoxLayout, HalvesRoundToEven) {
  // Free 5 split 50 : 50 gives 2.5 each, rounded to 2; free 7 gives 3.5, rounded to 4.
  EXPECT_EQ(Sizes(ArrangeBox(5, 0, 0, {{0, 50}, {0, 50}})), (std::vector<int>{2, 2}));
  EXPECT_EQ(Sizes(ArrangeBox(7, 0, 0, {{0, 50}, {0, 50}})), (std::vector<int>{4, 4}));
}

TEST(BoxLayout, HorizontalStripLeavesTheRestAfter79Pixels) {
  // Margin 1, spacing 5: a fixed member of 72, the other takes the width minus 79 from x = 78.
  for (int width : {600, 830, 1280}) {
    auto places = ArrangeBox(width, 1, 5, {{72, 0}, {622, 100}});
    EXPECT_EQ(places[0].Position, 1);
    EXPECT_EQ(places[0].Size, 72);
    EXPECT_EQ(places[1].Position, 78);
    EXPECT_EQ(places[1].Size, width - 79);
  }
}

TEST(Align, TopAndBottomFirstThenSidesThenFill) {
  std::vector<AlignItem> items = {
      {Alignment::Client, {0, 0, 10, 10}}, {Alignment::Left, {0, 0, 165, 10}}, {Alignment::Bottom, {0, 0, 10, 35}},
      {Alignment::Top, {0, 0, 10, 20}},    {Alignment::Right, {0, 0, 30, 10}},
  };
  AlignChildren({2, 15, 423, 161}, items);
  EXPECT_EQ(items[3].Bounds.Top, 15);  // top
  EXPECT_EQ(items[3].Bounds.Width, 423);
  EXPECT_EQ(items[2].Bounds.Top, 141);  // bottom: 15 + 161 - 35
  EXPECT_EQ(items[1].Bounds.Left, 2);   // left strip keeps its width
  EXPECT_EQ(items[1].Bounds.Top, 35);
  EXPECT_EQ(items[1].Bounds.Height, 106);  // between top and bottom
  EXPECT_EQ(items[4].Bounds.Left, 395);    // right: 2 + 423 - 30
  ui::Rect fill = items[0].Bounds;
  EXPECT_EQ(fill.Left, 167);
  EXPECT_EQ(fill.Top, 35);
  EXPECT_EQ(fill.Width, 228);
  EXPECT_EQ(fill.Height, 106);
}

}  // namespace
