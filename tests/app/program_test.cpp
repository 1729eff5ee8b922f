// The built program as a user starts it: its command line, its main window on screen, resizing and
// closing it, watched from outside the process.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/process_test.h"
#include "platform/test_peer.h"
#include "platform/ui_test.h"
#include "tests/support/full_listener.h"

namespace {

namespace fs = std::filesystem;
using process_test::WindowId;

const char* const MainCaption = "TCP-терминал";
const char* const InfoCaption = "Linkweave Info";
const char* const InfoText = "Сделано в Linkweave.";
// Starting a program under Wine takes seconds on a busy machine.
constexpr int StartTimeoutMs = 30000;
constexpr int WaitTimeoutMs = 10000;

// Every entry below `dir`, files with their size and time of writing, so that a file written, changed
// or removed shows.
std::set<std::string> Contents(const fs::path& dir) {
  std::set<std::string> entries;
  std::error_code error;
  for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    std::string entry = fs::relative(it->path(), dir).generic_u8string();
    if (it->is_regular_file())
      entry += " " + std::to_string(it->file_size()) + " " +
               std::to_string(it->last_write_time().time_since_epoch().count());
    entries.insert(entry);
  }
  return entries;
}

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("tcpterm-program-test-" + std::to_string(std::random_device{}()));
    workDir = root / "work";
    homeDir = root / "home";
    fs::create_directories(workDir);
    fs::create_directories(homeDir);
  }

  void TearDown() override {
    program.Kill();
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  bool Start(process_test::Program& run, const std::vector<std::string>& args) {
    return run.Start(TCPTERM_EXE, args, workDir.u8string(), homeDir.u8string());
  }

  // The one window the program shows once it has shown one, or 0 when none came in time.
  static WindowId WaitForWindow(process_test::Program& run) {
    std::vector<WindowId> shown;
    ui_test::WaitFor(
        [&] {
          shown = run.ShownWindows();
          return !shown.empty() || run.Ended();
        },
        StartTimeoutMs);
    if (shown.empty()) return 0;
    EXPECT_EQ(1u, shown.size());
    return shown.front();
  }

  // Starts the program and answers the one window it shows, or 0.
  WindowId StartShowing(process_test::Program& run, const std::vector<std::string>& args) {
    if (!Start(run, args)) {
      ADD_FAILURE() << "could not start " << TCPTERM_EXE;
      return 0;
    }
    return WaitForWindow(run);
  }

  // Waits for the end, noting the caption of every window shown meanwhile.
  static bool WaitExitNoting(process_test::Program& run, std::set<std::string>& captions) {
    return ui_test::WaitFor(
        [&] {
          for (WindowId w : run.ShownWindows()) {
            // A window that went away while its caption was read has no say.
            std::string caption = process_test::Caption(w);
            if (process_test::Shown(w)) captions.insert(caption);
          }
          return run.Ended();
        },
        WaitTimeoutMs);
  }

  fs::path root, workDir, homeDir;
  process_test::Program program;
};

std::string ShownAs(const std::vector<std::string>& args) {
  std::string shown;
  for (const auto& a : args) shown += "[" + a + "]";
  return "arguments " + shown;
}

TEST_F(ProgramTest, InfoSwitchShowsOnlyTheBoxAndEndsWithCodeZeroAfterEnter) {
  // Options of the toolkit behind the switch are other arguments, and ignored.
  const std::vector<std::vector<std::string>> commandLines = {{"/ih"}, {"/ih", "-reverse"}};
  for (const auto& args : commandLines) {
    SCOPED_TRACE(ShownAs(args));
    process_test::Program run;
    WindowId box = StartShowing(run, args);
    ASSERT_NE(0u, box) << "no window appeared";
    EXPECT_EQ(InfoCaption, process_test::Caption(box));
    std::string text;
    ASSERT_TRUE(process_test::MessageBoxText(box, text));
    EXPECT_EQ(InfoText, text);

    std::set<std::string> captions{process_test::Caption(box)};
    ASSERT_TRUE(process_test::PressKey(box, ui::VkReturn));
    ASSERT_TRUE(WaitExitNoting(run, captions)) << "the program did not end after Enter";
    EXPECT_EQ(0, run.ExitCode());
    EXPECT_EQ(std::set<std::string>{InfoCaption}, captions) << "a window besides the box appeared";
  }
}

TEST_F(ProgramTest, OtherSpellingsOfTheSwitchOpenTheMainWindow) {
  // Only a first argument that is exactly "/ih" is the switch, whatever options of the toolkit stand
  // before it.
  const std::vector<std::vector<std::string>> commandLines = {{"/IH"},
                                                              {"-ih"},
                                                              {"/ihx"},
                                                              {"/ih "},
                                                              {"x", "/ih"},
                                                              {"-reverse"},
                                                              {"-style", "fusion"},
                                                              {"-platform", "xcb", "/ih"}};
  for (const auto& args : commandLines) {
    SCOPED_TRACE(ShownAs(args));
    process_test::Program run;
    WindowId window = StartShowing(run, args);
    ASSERT_NE(0u, window) << "no window appeared";
    EXPECT_EQ(MainCaption, process_test::Caption(window));
    process_test::RequestClose(window);
    EXPECT_TRUE(run.WaitExit(WaitTimeoutMs));
    EXPECT_EQ(0, run.ExitCode());
  }
}

TEST_F(ProgramTest, MainWindowOpensCentredOnThePrimaryScreenAtItsDesignedSize) {
  ASSERT_TRUE(Start(program, {})) << "could not start " << TCPTERM_EXE;
  WindowId window = WaitForWindow(program);
  ASSERT_NE(0u, window);
  EXPECT_EQ(MainCaption, process_test::Caption(window));
  EXPECT_TRUE(process_test::Shown(window));

  ui::Rect outer = process_test::OuterRect(window);
  // Where a window manager draws the frame (X11), the program's size is that of its client area.
#ifdef _WIN32
  ui::Rect sized = outer;
#else
  ui::Rect sized = process_test::ClientRect(window);
#endif
  EXPECT_EQ(600, sized.Width);
  EXPECT_EQ(400, sized.Height);
  int screenWidth = 0, screenHeight = 0;
  process_test::ScreenSize(screenWidth, screenHeight);
  EXPECT_EQ((screenWidth - outer.Width) / 2, outer.Left);
  EXPECT_EQ((screenHeight - outer.Height) / 2, outer.Top);
}

TEST_F(ProgramTest, MainWindowGrowsButCannotBeDraggedSmallerThan600x400) {
  ASSERT_TRUE(Start(program, {})) << "could not start " << TCPTERM_EXE;
  WindowId window = WaitForWindow(program);
  ASSERT_NE(0u, window);
  int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  ASSERT_TRUE(process_test::AdvertisedMinimumSize(window, minWidth, minHeight));
  EXPECT_EQ(600, minWidth);
  EXPECT_EQ(400, minHeight);
  EXPECT_FALSE(process_test::AdvertisedMaximumSize(window, maxWidth, maxHeight))
      << "the window limits its growth to " << maxWidth << " x " << maxHeight;

#ifdef _WIN32
  // The system's sizing applies them. On X11 a window manager would, and none runs here.
  struct Drag {
    int Width, Height, ExpectedWidth, ExpectedHeight;
  };
  const Drag drags[] = {{800, 600, 800, 600}, {300, 200, 600, 400}, {900, 250, 900, 400}, {500, 700, 600, 700}};
  for (const Drag& drag : drags) {
    SCOPED_TRACE("dragged to " + std::to_string(drag.Width) + " x " + std::to_string(drag.Height));
    process_test::DragFrame(window, drag.Width, drag.Height);
    ui::Rect outer;
    ui_test::WaitFor(
        [&] {
          outer = process_test::OuterRect(window);
          return outer.Width == drag.ExpectedWidth && outer.Height == drag.ExpectedHeight;
        },
        WaitTimeoutMs);
    EXPECT_EQ(drag.ExpectedWidth, outer.Width);
    EXPECT_EQ(drag.ExpectedHeight, outer.Height);
  }
#endif
}

// The middle of the port field in the window's client area: the top strip keeps its height and the
// field its place in the settings group.
constexpr struct { int x, y; } PortField{395, 30};

// Two free ports, the first the second with one more digit, so that deleting the last digit of the
// one in the port field makes it the other. Only keys that act when pressed delete it: a character is
// made of a key as the loop takes it, and would come after the keys given meanwhile (Windows).
bool PortAndItsTenfold(uint16_t& shorter, uint16_t& longer) {
  for (uint16_t port = 6500; port >= 2000; --port) {
    if (test_peer::PortFree(port) && test_peer::PortFree(uint16_t(port * 10 + 7))) {
      shorter = port;
      longer = uint16_t(port * 10 + 7);
      return true;
    }
  }
  return false;
}

// While a connect waits for a host that does not answer, what the user does waits too, and is done
// in order once the connect has ended: here shortening the port and Enter, then closing the window.
TEST_F(ProgramTest, KeysAndACloseRequestGivenWhileAConnectWaitsAreHandledAfterItInOrder) {
  uint16_t answeringPort = 0, silentPort = 0;
  ASSERT_TRUE(PortAndItsTenfold(answeringPort, silentPort));
  FullListener silent(silentPort);
  ASSERT_TRUE(silent.Full());
  const test_peer::Socket answering = test_peer::Listen(answeringPort);
  ASSERT_NE(answering, test_peer::None);
  ASSERT_TRUE(Start(program, {})) << "could not start " << TCPTERM_EXE;
  WindowId window = WaitForWindow(program);
  ASSERT_NE(0u, window);
  process_test::Click(window, PortField.x, PortField.y);
  process_test::PressKey(window, ui::VkHome);
  for (int i = 0; i < 6; ++i) process_test::PressKey(window, ui::VkDelete);
  process_test::TypeText(window, std::to_string(silentPort));
  process_test::PressKey(window, ui::VkReturn);
  ui_test::WaitFor([] { return false; }, 1000);  // the connect is under way

  process_test::PressKey(window, ui::VkLeft);
  process_test::PressKey(window, ui::VkDelete);
  process_test::PressKey(window, ui::VkReturn);
  process_test::RequestClose(window);
  // Not a speed check: what the keys would do, had they been handled during the wait, is done in
  // far less time than this.
  ui_test::WaitFor([] { return false; }, 2000);
  EXPECT_EQ(test_peer::AcceptWaiting(answering), test_peer::None) << "the keys were handled during the wait";
  EXPECT_FALSE(program.Ended()) << "the close request was handled during the wait";

  silent.Close();  // the next SYN is refused: the connect ends, silently
  const test_peer::Socket connected = test_peer::Accept(answering, WaitTimeoutMs);
  EXPECT_NE(connected, test_peer::None) << "the keys were lost, or handled out of order";
  EXPECT_TRUE(program.WaitExit(WaitTimeoutMs)) << "the close request was lost";
  EXPECT_EQ(0, program.ExitCode());
  test_peer::Close(connected);
  test_peer::Close(answering);
}

TEST_F(ProgramTest, ClosingTheWindowEndsTheProgramAtOnceWritingNothing) {
  fs::create_directories(homeDir / "kept");
  std::set<std::string> workBefore = Contents(workDir), homeBefore = Contents(homeDir);
  ASSERT_TRUE(Start(program, {})) << "could not start " << TCPTERM_EXE;
  WindowId window = WaitForWindow(program);
  ASSERT_NE(0u, window);

  process_test::RequestClose(window);
  std::set<std::string> captions;
  ASSERT_TRUE(WaitExitNoting(program, captions)) << "the program still runs after the close request";
  EXPECT_EQ(0, program.ExitCode());
  for (const std::string& caption : captions) EXPECT_EQ(MainCaption, caption) << "something was asked on closing";
  EXPECT_EQ(workBefore, Contents(workDir));
  EXPECT_EQ(homeBefore, Contents(homeDir));
}

}  // namespace
