#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/process_test.h"
#include "platform/ui_test.h"

// Xlib's macros (None, Bool, Status) clash with names of the seam, so its headers come last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

// A window that vanished between two requests is no fault of the test: its answers are empty.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The test process's own connection to the X server the program runs on.
Display* Connection() {
  static Display* display = [] {
    XSetErrorHandler(IgnoreError);
    return XOpenDisplay(nullptr);
  }();
  return display;
}

Window AsWindow(process_test::WindowId window) { return Window(window); }

Atom AtomNamed(const char* name) { return XInternAtom(Connection(), name, False); }

struct Property {
  int Format = 0;  // 8, 16 or 32; 0 when the window has no such property
  unsigned long Items = 0;
  std::vector<unsigned char> Data;  // Xlib's form: 32-bit items as longs
};

Property ReadProperty(Window window, Atom name, bool remove = false) {
  Property p;
  Atom type;
  unsigned long after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(Connection(), window, name, 0, 1 << 24, remove ? True : False, AnyPropertyType, &type,
                         &p.Format, &p.Items, &after, &data) != Success)
    return {};
  if (data) {
    size_t itemSize = p.Format == 32 ? sizeof(long) : p.Format == 16 ? sizeof(short) : 1;
    p.Data.assign(data, data + p.Items * itemSize);
    XFree(data);
  }
  return p;
}

long ProcessOf(Window window) {
  Property pid = ReadProperty(window, AtomNamed("_NET_WM_PID"));
  if (pid.Format != 32 || pid.Items < 1) return -1;
  long value;
  std::memcpy(&value, pid.Data.data(), sizeof value);
  return value;
}

std::vector<Window> ChildrenOf(Window window) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(Connection(), window, &root, &parent, &children, &count)) return {};
  std::vector<Window> list(children, children + count);
  if (children) XFree(children);
  return list;
}

// The window right below the root that holds this one: the frame where a window manager reparents.
Window Outermost(Window window) {
  for (;;) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(Connection(), window, &root, &parent, &children, &count)) return window;
    if (children) XFree(children);
    if (!parent || parent == root) return window;
    window = parent;
  }
}

// The size hints that the window gives a window manager.
bool SizeHints(Window window, XSizeHints& hints) {
  long supplied = 0;
  return Connection() && XGetWMNormalHints(Connection(), window, &hints, &supplied);
}

bool Viewable(Window window) {
  XWindowAttributes a;
  return XGetWindowAttributes(Connection(), window, &a) && a.map_state == IsViewable;
}

// The key names of xdotool for the Windows virtual-key codes of letters, digits and a few others;
// empty for the rest.
std::string KeyName(int vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::string(1, char(std::tolower(vk)));
  switch (vk) {
    case ui::VkTab:
      return "Tab";
    case ui::VkReturn:
      return "Return";
    case ui::VkEscape:
      return "Escape";
    case ui::VkSpace:
      return "space";
    case ui::VkHome:
      return "Home";
    case ui::VkLeft:
      return "Left";
    case ui::VkDelete:
      return "Delete";
    default:
      return {};
  }
}

// Runs a tool to its end; true when it succeeded.
bool RunTool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Typed through the X server's test input, into the window given the focus, as the keyboard's keys go.
bool PressKeys(Window window, int vk, unsigned mods) {
  std::string key = KeyName(vk);
  Display* display = Connection();
  if (key.empty() || !display || !Viewable(window)) return false;
  if (mods & ui::ModShift) key = "shift+" + key;
  if (mods & ui::ModCtrl) key = "ctrl+" + key;
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
  return RunTool({"xdotool", "key", key});
}

}  // namespace

namespace process_test {

struct Program::State {
  pid_t Pid = -1;
  bool Running = false;
  int ExitCode = -1;

  void Reaped(int status) {
    Running = false;
    ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool CheckEnded() {
    int status = 0;
    if (Running && waitpid(Pid, &status, WNOHANG) == Pid) Reaped(status);
    return !Running;
  }
};

Program::Program() : state_(std::make_unique<State>()) {}

Program::~Program() { Kill(); }

bool Program::Start(const std::string& exe, const std::vector<std::string>& args, const std::string& workDir,
                    const std::string& homeDir) {
  if (state_->Pid > 0 || !Connection()) return false;
  std::vector<std::string> argvText{exe};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<std::string> envText;
  // The toolkit's platform chosen for the tests is not the program's; the XDG folders follow HOME.
  const char* const dropped[] = {"QT_QPA_PLATFORM", "HOME",           "XDG_CONFIG_HOME",
                                 "XDG_DATA_HOME",   "XDG_CACHE_HOME", "XDG_STATE_HOME"};
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    if (std::none_of(std::begin(dropped), std::end(dropped), [&](const char* d) { return name == d; }))
      envText.push_back(entry);
  }
  envText.push_back("HOME=" + homeDir);
  std::vector<char*> argv, envp;
  for (std::string& a : argvText) argv.push_back(a.data());
  for (std::string& e : envText) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  // The child reports a failed start through a pipe that a successful exec closes.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (pid == 0) {
    close(report[0]);
    if (chdir(workDir.c_str()) == 0) execve(argv[0], argv.data(), envp.data());
    int error = errno;
    ssize_t ignored = write(report[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
  }
  close(report[1]);
  int error = 0;
  ssize_t got;
  while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  state_->Pid = pid;
  state_->Running = true;
  if (got > 0) {
    Kill();
    return false;
  }
  return true;
}

std::vector<WindowId> Program::ShownWindows() const {
  std::vector<WindowId> shown;
  Display* display = Connection();
  if (!state_->Running || !display) return shown;
  auto take = [&](Window w) {
    if (Viewable(w) && ProcessOf(w) == state_->Pid) shown.push_back(WindowId(w));
  };
  for (Window top : ChildrenOf(DefaultRootWindow(display))) {
    // Under a window manager that reparents, the program's window sits inside the frame.
    if (ProcessOf(top) < 0 && Viewable(top)) {
      for (Window inner : ChildrenOf(top)) take(inner);
    } else {
      take(top);
    }
  }
  return shown;
}

bool Program::WaitExit(int timeoutMs) {
  return ui_test::WaitFor([this] { return state_->CheckEnded(); }, timeoutMs);
}

bool Program::Ended() const { return state_->CheckEnded(); }

int Program::ExitCode() const { return state_->Running ? -1 : state_->ExitCode; }

void Program::Kill() {
  if (!state_->Running) return;
  kill(state_->Pid, SIGKILL);
  int status = 0;
  while (waitpid(state_->Pid, &status, 0) < 0 && errno == EINTR) {
  }
  state_->Reaped(status);
}

void ScreenSize(int& width, int& height) {
  width = height = 0;
  if (Display* display = Connection()) {
    width = DisplayWidth(display, DefaultScreen(display));
    height = DisplayHeight(display, DefaultScreen(display));
  }
}

std::string Caption(WindowId window) {
  if (!Connection()) return {};
  Property name = ReadProperty(AsWindow(window), AtomNamed("_NET_WM_NAME"));
  if (name.Format != 8) name = ReadProperty(AsWindow(window), XA_WM_NAME);
  return name.Format == 8 ? std::string(name.Data.begin(), name.Data.end()) : std::string();
}

ui::Rect OuterRect(WindowId window) {
  XWindowAttributes a;
  if (!Connection() || !XGetWindowAttributes(Connection(), Outermost(AsWindow(window)), &a)) return {};
  return {a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
}

ui::Rect ClientRect(WindowId window) {
  Display* display = Connection();
  XWindowAttributes a;
  int x = 0, y = 0;
  Window child;
  if (!display || !XGetWindowAttributes(display, AsWindow(window), &a) ||
      !XTranslateCoordinates(display, AsWindow(window), DefaultRootWindow(display), 0, 0, &x, &y, &child))
    return {};
  return {x, y, a.width, a.height};
}

bool Shown(WindowId window) { return Connection() && Viewable(AsWindow(window)); }

bool AdvertisedMinimumSize(WindowId window, int& width, int& height) {
  XSizeHints hints{};
  if (!SizeHints(AsWindow(window), hints) || !(hints.flags & PMinSize)) return false;
  width = hints.min_width;
  height = hints.min_height;
  return true;
}

bool AdvertisedMaximumSize(WindowId window, int& width, int& height) {
  XSizeHints hints{};
  if (!SizeHints(AsWindow(window), hints) || !(hints.flags & PMaxSize)) return false;
  width = hints.max_width;
  height = hints.max_height;
  return true;
}

bool TypeText(WindowId window, const std::string& ascii) {
  Display* display = Connection();
  if (!display || !Viewable(AsWindow(window))) return false;
  XSetInputFocus(display, AsWindow(window), RevertToParent, CurrentTime);
  XSync(display, False);
  return RunTool({"xdotool", "type", "--", ascii});
}

void Click(WindowId window, int x, int y) {
  Display* display = Connection();
  if (!display || !Viewable(AsWindow(window))) return;
  XSetInputFocus(display, AsWindow(window), RevertToParent, CurrentTime);
  XSync(display, False);
  RunTool(
      {"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y), "click", "1"});
}

bool PressKey(WindowId window, int vk) { return PressKeys(AsWindow(window), vk, 0); }

void RequestClose(WindowId window) {
  Display* display = Connection();
  if (!display) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = AsWindow(window);
  event.xclient.message_type = AtomNamed("WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(AtomNamed("WM_DELETE_WINDOW"));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, AsWindow(window), False, NoEventMask, &event);
  XSync(display, False);
}

bool MessageBoxText(WindowId box, std::string& text) {
  Display* display = Connection();
  ui::Rect r = ClientRect(box);
  if (!display || r.Width < 1 || r.Height < 1) return false;
  // The box shows its text in a label that a user can select, across its upper part above the
  // buttons: a click there and Ctrl+A select all of it, and on X11 a selection is the PRIMARY
  // selection. That is taken over first, so that only this selection counts.
  Window own = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  Atom primary = XA_PRIMARY, target = AtomNamed("UTF8_STRING"), into = AtomNamed("PROCESS_TEST_SELECTION");
  XSetSelectionOwner(display, primary, own, CurrentTime);
  XSync(display, False);
  bool selected =
      RunTool({"xdotool", "mousemove", std::to_string(r.Left + r.Width / 2), std::to_string(r.Top + r.Height / 4)}) &&
      RunTool({"xdotool", "click", "1"}) && PressKeys(AsWindow(box), 'A', ui::ModCtrl) &&
      ui_test::WaitFor([&] { return XGetSelectionOwner(display, primary) != own; }, 5000);
  text.clear();
  if (selected) {
    XConvertSelection(display, primary, target, into, own, CurrentTime);
    XEvent answer{};
    bool answered =
        ui_test::WaitFor([&] { return XCheckTypedWindowEvent(display, own, SelectionNotify, &answer) == True; }, 5000);
    if (answered && answer.xselection.property == into) {
      Property p = ReadProperty(own, into, true);
      if (p.Format == 8) text.assign(p.Data.begin(), p.Data.end());
    }
  }
  XDestroyWindow(display, own);
  XSync(display, False);
  return !text.empty();
}

}  // namespace process_test
