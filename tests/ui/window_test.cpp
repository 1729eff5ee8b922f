/*
 * Exercises a top-level window through its life: creation, first show, resizing, closing, its icon
 * and covering the screen. The fixture creates the window hidden for each test and gives it a
 * WindowEvents recorder, which counts calls and answers the close query. The same recorder can
 * also be attached as a hook, to a panel or to the window itself, and then notes sizes and sets
 * minimum sizes. Tests call Show themselves, because several of them check the state before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui.h"
#include "platform/ui_test.h"
#include "tests/support/bare_window_fixture.h"

namespace {

// What a main window reports, and what its hooks see.
struct WindowEvents : ui::Events, ui::Hook {
  bool allowClose = true;
  int closeQueries = 0;
  int shown = 0;
  std::vector<ui::Rect> resizedTo;  // the host's bounds at each Resized call
  std::vector<ui::Control*> resizedHosts;
  int minWidth = 0, minHeight = 0;  // raised in the size-limit query when set

  bool CloseQuery() override {
    // Counted before answering, so refused queries are included in the total.
    ++closeQueries;
    return allowClose;
  }
  void Shown() override { ++shown; }
  void Resized(ui::Control* host) override {
    resizedHosts.push_back(host);
    // Reads the bounds during the call, which lets a test prove that the new size is already in
    // place when the hook runs.
    resizedTo.push_back(ui::Bounds(host));
  }
  void LimitSize(ui::Control*, Limits& limits) override {
    // Zero means no wish of its own: the limit that came in stays as it is.
    if (minWidth) limits.MinWidth = minWidth;
    if (minHeight) limits.MinHeight = minHeight;
  }
};

class MainWindow : public BareWindowTest {
 protected:
  void SetUp() override {
    MakeWindow({40, 30, 640, 480}, &events);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a null
    // window.
    ASSERT_NE(window, nullptr);
  }
  ui::Control* Child(ui::Kind kind, ui::Control* parent, const ui::Rect& r, bool visible = true) {
    ui::Control* c = ui::Create(kind, parent, nullptr);
    ui::SetBounds(c, r);
    ui::SetVisible(c, visible);
    return c;
  }

  // Passed to MakeWindow by address, so it has to outlive any call the window makes to it.
  WindowEvents events;
};

TEST_F(MainWindow, IsCreatedHiddenWithItsBoundsAndClientArea) {
  EXPECT_FALSE(ui::Visible(window));
  EXPECT_FALSE(ui_test::ShownOnScreen(window));
  ui::Rect r = ui::Bounds(window);
  EXPECT_EQ(r.Left, 40);
  EXPECT_EQ(r.Top, 30);
  EXPECT_EQ(r.Width, 640);
  EXPECT_EQ(r.Height, 480);

  // The exact client size depends on the window's frame, so only its range is checked: above zero
  // and no larger than 640 x 480.
  int width = 0, height = 0;
  ui::ClientSize(window, width, height);
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  EXPECT_LE(width, 640) << "the client area lies inside the window";
  EXPECT_LE(height, 480);

  // A child's bounds are relative to the client area, and its client size is its whole size.
  ui::Control* panel = Child(ui::Kind::Panel, window, {5, 7, 120, 80});
  ui::Rect p = ui::Bounds(panel);
  EXPECT_EQ(p.Left, 5);
  EXPECT_EQ(p.Top, 7);
  EXPECT_EQ(p.Width, 120);
  EXPECT_EQ(p.Height, 80);
  ui::ClientSize(panel, width, height);
  EXPECT_EQ(width, 120);
  EXPECT_EQ(height, 80);
}

TEST_F(MainWindow, ChildrenAppearWithTheWindowWhichReportsItsFirstShowOnce) {
  ui::Control* panel = Child(ui::Kind::Panel, window, {0, 0, 200, 100});
  ui::Control* edit = Child(ui::Kind::Edit, panel, {10, 10, 100, 20});
  // Visible gives the control's own setting, whereas ShownOnScreen also depends on the parents.
  // The edit therefore counts as visible here although nothing can be seen yet.
  EXPECT_TRUE(ui::Visible(edit));
  EXPECT_FALSE(ui_test::ShownOnScreen(edit)) << "its window is still hidden";
  EXPECT_EQ(events.shown, 0);

  Show();
  EXPECT_TRUE(ui_test::ShownOnScreen(window));
  EXPECT_TRUE(ui_test::ShownOnScreen(edit));
  EXPECT_EQ(events.shown, 1);

  // Hiding the parent takes the edit off the screen but leaves the edit's own setting alone, so
  // showing the panel again is enough to bring it back.
  ui::SetVisible(panel, false);
  EXPECT_FALSE(ui_test::ShownOnScreen(edit));
  EXPECT_TRUE(ui::Visible(edit));
  ui::SetVisible(panel, true);
  EXPECT_TRUE(ui_test::ShownOnScreen(edit));

  // Hides and shows the window a second time; the count has to stay at 1.
  ui::SetVisible(window, false);
  Show();
  EXPECT_EQ(events.shown, 1) << "only the first show is reported";
}

TEST_F(MainWindow, ResizedHooksHearEverySizeChangeOfHiddenAndShownControls) {
  Show();
  for (bool visible : {false, true}) {
    SCOPED_TRACE(visible ? "shown" : "hidden");
    ui::Control* panel = Child(ui::Kind::Panel, window, {0, 0, 100, 50}, visible);
    WindowEvents other;
    // Hooked up only after Child has set the first bounds, so that size is not among the recorded
    // calls.
    ui::AddHook(panel, &events);
    ui::AddHook(panel, &other);
    // The recorder belongs to the fixture and lives through both rounds. Without clearing, the
    // entry left from the hidden round would make the count 2 in the shown one.
    events.resizedTo.clear();
    events.resizedHosts.clear();

    ui::SetBounds(panel, {3, 4, 150, 60});
    // Fatal on failure, because the next lines index the first entry.
    ASSERT_EQ(events.resizedTo.size(), 1u);
    EXPECT_EQ(events.resizedHosts[0], panel);
    EXPECT_EQ(events.resizedTo[0].Width, 150) << "the hook sees the new size";
    EXPECT_EQ(events.resizedTo[0].Height, 60);
    EXPECT_EQ(other.resizedTo.size(), 1u) << "every hook is called";

    // Same 150 x 60 size, only the position changes from 3, 4 to 20, 30.
    ui::SetBounds(panel, {20, 30, 150, 60});
    EXPECT_EQ(events.resizedTo.size(), 1u) << "a move alone is no resize";

    ui::RemoveHook(panel, &events);
    ui::SetBounds(panel, {20, 30, 90, 40});
    EXPECT_EQ(events.resizedTo.size(), 1u) << "a removed hook hears nothing";
    // The remaining hook has heard 150 x 60 and 90 x 40, but not the move between them.
    EXPECT_EQ(other.resizedTo.size(), 2u);
    // The second recorder is still attached at this point, so the panel is destroyed while that
    // local object is alive.
    ui::Destroy(panel);
  }
}

TEST_F(MainWindow, UserResizeStopsAtTheMinimumOfTheSizeLimitHook) {
  events.minWidth = 450, events.minHeight = 320;
  ui::AddHook(window, &events);
  Show();
  // Drops whatever showing the window may have recorded, so the entries below come from the user's
  // resize.
  events.resizedTo.clear();

  // Both sides are under the minimum, so 200 x 100 ends as 450 x 320.
  ui_test::Resize(window, 200, 100);
  ui::Rect r = ui::Bounds(window);
  EXPECT_EQ(r.Width, 450);
  EXPECT_EQ(r.Height, 320);
  ASSERT_FALSE(events.resizedTo.empty()) << "the layout hears the user's resize";
  EXPECT_EQ(events.resizedTo.back().Width, 450);

  // Above the minimum on both sides, so the requested size is taken unchanged.
  ui_test::Resize(window, 700, 500);
  r = ui::Bounds(window);
  EXPECT_EQ(r.Width, 700);
  EXPECT_EQ(r.Height, 500);
  EXPECT_EQ(events.resizedTo.back().Height, 500);
  ui::RemoveHook(window, &events);
}

TEST_F(MainWindow, RefusedCloseKeepsTheWindowOpen) {
  Show();
  events.allowClose = false;
  ui::Close(window);
  EXPECT_EQ(events.closeQueries, 1);
  EXPECT_TRUE(ui_test::ShownOnScreen(window));

  ui_test::PressKey(window, ui::VkF4, ui::ModAlt);
  EXPECT_EQ(events.closeQueries, 2) << "Alt+F4 asks as well";
  EXPECT_TRUE(ui_test::ShownOnScreen(window));
}

TEST_F(MainWindow, AllowedCloseClosesTheWindowAndEndsTheMessageLoop) {
  Show();
  // Refuses once before allowing, which shows that an earlier refusal does not block a later
  // close. The two queries counted below are the refused one and the granted one.
  events.allowClose = false;
  ui::Close(window);
  events.allowClose = true;
  ui_test::PressKey(window, ui::VkF4, ui::ModAlt);
  EXPECT_EQ(events.closeQueries, 2);
  EXPECT_FALSE(ui_test::ShownOnScreen(window));
  ui::RunMessageLoop();  // returns at once: the main window has closed
}

TEST_F(MainWindow, TakesTheProgramIcon) {
  EXPECT_TRUE(ui_test::IconPicture(window, 16).empty()) << "an icon of its own before it is given one";
  ui::SetIcon(window);
  Show();
  EXPECT_EQ(ui::Bounds(window).Width, 640) << "the icon leaves the window as it was";

  // Two navy screens in silver frames on grey stands, joined by a red cable, drawn on a grid of
  // 16 x 16 cells; the larger picture has a black edge around each screen.
  constexpr uint32_t Black = 0x000000, Silver = 0xC0C0C0, Gray = 0x808080, Navy = 0x800000, Lime = 0x00FF00,
                     Red = 0x0000FF;
  struct Dot {
    int X, Y;
    // Blue is in the high byte and red in the low one: 0x800000 is navy and 0x0000FF is red.
    uint32_t Color;
  };
  // Sample points for each icon size, in pixels from the top left corner. The Clear entries check
  // that the background around and between the screens stays transparent.
  const struct {
    int size;
    std::vector<Dot> dots;
  } pictures[] = {
      {16,
       {{0, 0, ui_test::Clear},
        {8, 5, ui_test::Clear},
        {15, 15, ui_test::Clear},
        {0, 2, Silver},
        {15, 8, Silver},
        {3, 5, Navy},
        {13, 5, Navy},
        {2, 4, Lime},
        {11, 6, Lime},
        {3, 9, Gray},
        {12, 9, Gray},
        {3, 10, Red},
        {7, 12, Red},
        {12, 11, Red}}},
      {32,
       {{0, 0, ui_test::Clear},
        {16, 10, ui_test::Clear},
        {0, 4, Black},
        {31, 17, Black},
        {1, 5, Silver},
        {6, 10, Navy},
        {4, 8, Lime},
        {7, 19, Gray},
        {7, 25, Red},
        {14, 24, Red}}},
  };
  for (const auto& picture : pictures) {
    SCOPED_TRACE(std::to_string(picture.size) + " x " + std::to_string(picture.size));
    const std::vector<uint32_t> pixels = ui_test::IconPicture(window, picture.size);
    // Has to hold before any dot is looked up, since an empty or smaller picture would be indexed
    // past its end.
    ASSERT_EQ(pixels.size(), size_t(picture.size * picture.size)) << "no icon of that size";
    // Pixels are stored row by row from the top: in the 32-pixel picture the dot at 7, 19 is entry
    // 19 * 32 + 7 = 615.
    for (const Dot& dot : picture.dots)
      EXPECT_EQ(pixels[size_t(dot.Y * picture.size + dot.X)], dot.Color) << "at " << dot.X << ", " << dot.Y;
  }
}

TEST_F(MainWindow, CanCoverThePrimaryScreen) {
  int width = 0, height = 0;
  ui::ScreenSize(width, height);
  ui::SetBounds(window, {0, 0, width, height});
  Show();
  // Finds the display through the window's position, so the bounds must be set first. Its area has
  // to match what ScreenSize returned.
  const ui_test::Display display = ui_test::DisplayOf(window);
  EXPECT_TRUE(display.Primary);
  EXPECT_EQ(display.Area.Left, 0);
  EXPECT_EQ(display.Area.Top, 0);
  EXPECT_EQ(display.Area.Width, width) << "the size is that of the primary display";
  EXPECT_EQ(display.Area.Height, height);
  // The window must keep the full screen size once shown, not be cut down to fit.
  ui::Rect r = ui::Bounds(window);
  EXPECT_EQ(r.Width, width);
  EXPECT_EQ(r.Height, height);
}

}  // namespace
