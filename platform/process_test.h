#pragma once
// Starting the built program as a process of its own and watching it from outside, the way a user
// sees it: its top-level windows, their captions and places, keys, close requests and frame drags.
// Windows are found and acted on through the window system, never through the program's code.
// Compiled into tests only. Texts are UTF-8.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace process_test {

using WindowId = uintptr_t;  // a top-level window of the window system (HWND, X window)

class Program {
 public:
  Program();
  ~Program();  // a program that still runs is killed
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Starts `exe` with `args` in the folder `workDir`, its home moved to `homeDir` (Linux: HOME, with
  // the XDG folders left to follow it; Windows: USERPROFILE, APPDATA and LOCALAPPDATA). On Linux it
  // runs on the X server named by DISPLAY, on the toolkit's own platform for it, whatever platform
  // the tests use. False when it could not be started, or when one was started already.
  bool Start(const std::string& exe, const std::vector<std::string>& args, const std::string& workDir,
             const std::string& homeDir);
  // Top-level windows of the process that are shown now, in no particular order.
  std::vector<WindowId> ShownWindows() const;
  // Waits until the process has ended; false when it still runs after `timeoutMs`.
  bool WaitExit(int timeoutMs);
  bool Ended() const;
  int ExitCode() const;  // once ended; -1 before, or when it was killed by a signal
  void Kill();           // ends it at once if it runs, and reaps it

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Size of the primary screen of the display the program runs on.
void ScreenSize(int& width, int& height);

std::string Caption(WindowId window);
// Both in screen coordinates. Outer: with the frame the window system draws for the program.
ui::Rect OuterRect(WindowId window);
ui::Rect ClientRect(WindowId window);
bool Shown(WindowId window);

// The smallest size that the window lets a user drag it to, as it tells the window system. Windows:
// of the outer frame, its answer to the size-limit query; X11: of the client area, the minimum of its
// size hints. False when the window tells none.
bool AdvertisedMinimumSize(WindowId window, int& width, int& height);
// The largest size that the window lets a user drag it to, when it sets one: Windows: of the outer
// frame, when its answer to the size-limit query lowers what the system fills in; X11: of the client
// area, the maximum of its size hints. False when the window sets none.
bool AdvertisedMaximumSize(WindowId window, int& width, int& height);

#ifdef _WIN32
// Drags the bottom-right corner of the frame until the outer size would be width x height, through
// the system's own sizing with the desktop's mouse, so that the window's limits apply; returns when
// the drag is over. On X11 dragging the frame is the window manager's job and none runs here: there
// the limits are what the window advertises.
void DragFrame(WindowId window, int width, int height);
#endif

// Presses and releases the left mouse button at a point of the window's client area, on whatever
// control is there. Windows: returns once the control has the focus, when it takes one (at most a
// second); X11: once the window system has the click, which the program may take later.
void Click(WindowId window, int x, int y);
// Presses and releases a key (Windows virtual-key code) in the window, where its focus is. False for a
// key this cannot type.
bool PressKey(WindowId window, int vk);
// Types the characters (ASCII) into the window, where its focus is, as characters without keys (as an
// input method gives them) on Windows. False when they could not be given.
bool TypeText(WindowId window, const std::string& ascii);
// Asks the window to close, as the close box does; the program decides what happens.
void RequestClose(WindowId window);

// The text of a message box, as its user reads it. False when `box` shows none.
bool MessageBoxText(WindowId box, std::string& text);

}  // namespace process_test
