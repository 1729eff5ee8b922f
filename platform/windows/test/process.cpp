#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "platform/process_test.h"
#include "platform/ui_test.h"
#include "platform/windows/codepage.h"
#include "platform/windows/control.h"
#include "platform/windows/test/message_text.h"

namespace {

HWND AsWindow(process_test::WindowId window) { return reinterpret_cast<HWND>(window); }

// The build names the program by its path on the host; under Wine that is a path on another drive.
std::wstring ProgramPath(const std::string& exe) {
  std::wstring path = win::WideFromUtf8(exe);
  using DosName = WCHAR*(CDECL*)(const char*);
  auto toDos = reinterpret_cast<DosName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_dos_file_name")));
  if (toDos && !exe.empty() && exe[0] == '/') {
    if (WCHAR* dos = toDos(exe.c_str())) {
      path = dos;
      HeapFree(GetProcessHeap(), 0, dos);
    }
  }
  return path;
}

// Quoted as the C runtime splits a command line again.
void AppendArgument(std::wstring& line, const std::wstring& argument) {
  if (!line.empty()) line += L' ';
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

bool SameName(const std::wstring& entry, const std::wstring& name) {
  if (entry.size() <= name.size() || entry[name.size()] != L'=') return false;
  return std::equal(name.begin(), name.end(), entry.begin(),
                    [](wchar_t a, wchar_t b) { return std::towupper(a) == std::towupper(b); });
}

// This process's environment with the user's folders moved to `home`, as a Unicode block.
std::wstring EnvironmentWithHome(const std::wstring& home) {
  const std::pair<std::wstring, std::wstring> moved[] = {{L"USERPROFILE", home},
                                                         {L"APPDATA", home + L"\\AppData\\Roaming"},
                                                         {L"LOCALAPPDATA", home + L"\\AppData\\Local"}};
  std::wstring block;
  if (wchar_t* strings = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = strings; *entry; entry += lstrlenW(entry) + 1) {
      std::wstring text = entry;
      bool replaced =
          std::any_of(std::begin(moved), std::end(moved), [&](const auto& m) { return SameName(text, m.first); });
      if (!replaced) block += text + L'\0';
    }
    FreeEnvironmentStringsW(strings);
  }
  for (const auto& m : moved) block += m.first + L'=' + m.second + L'\0';
  block += L'\0';
  return block;
}

struct Found {
  DWORD ProcessId;
  std::vector<process_test::WindowId> Windows;
};

BOOL CALLBACK CollectShown(HWND window, LPARAM found) {
  auto* f = reinterpret_cast<Found*>(found);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == f->ProcessId && IsWindowVisible(window))
    f->Windows.push_back(reinterpret_cast<process_test::WindowId>(window));
  return TRUE;
}

DWORD ThreadOf(HWND window) { return GetWindowThreadProcessId(window, nullptr); }

GUITHREADINFO ThreadState(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(thread, &info)) info.flags = 0;
  return info;
}

// Returns once the window's thread is back in its message loop with nothing sent to it pending.
// Where the keyboard's input for the program of the window goes now: its focus, else its active window.
HWND KeyboardTarget(HWND window) {
  GUITHREADINFO state = ThreadState(ThreadOf(window));
  return state.hwndFocus ? state.hwndFocus : state.hwndActive ? state.hwndActive : window;
}

void WaitIdle(HWND window) {
  DWORD_PTR ignored;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &ignored);
}

void SendMouse(DWORD flags, int x = 0, int y = 0) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  if (flags & MOUSEEVENTF_ABSOLUTE) {
    // The middle of the pixel on the 0..65535 scale, so that scaling back lands on that pixel.
    input.mi.dx = LONG((2LL * x + 1) * 65536 / (2LL * GetSystemMetrics(SM_CXSCREEN)));
    input.mi.dy = LONG((2LL * y + 1) * 65536 / (2LL * GetSystemMetrics(SM_CYSCREEN)));
  }
  SendInput(1, &input, sizeof input);
}

void MoveMouse(int x, int y) { SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y); }

// The size limits the system would use, as the sizing loop fills them in before asking the window.
MINMAXINFO SystemLimits() {
  MINMAXINFO limits{};
  limits.ptMaxSize = {GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
  limits.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  limits.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  return limits;
}

// Asked as the sizing loop asks; the system carries the record across to the program and back.
bool AskLimits(process_test::WindowId window, MINMAXINFO& limits) {
  DWORD_PTR ignored;
  return SendMessageTimeoutW(AsWindow(window), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits), SMTO_BLOCK, 5000,
                             &ignored) != 0;
}

}  // namespace

namespace process_test {

struct Program::State {
  PROCESS_INFORMATION Process{};
  bool Running = false;
  int ExitCode = -1;

  bool CheckEnded() {
    if (Running && WaitForSingleObject(Process.hProcess, 0) == WAIT_OBJECT_0) {
      DWORD code = 0;
      ExitCode = GetExitCodeProcess(Process.hProcess, &code) ? int(code) : -1;
      Running = false;
    }
    return !Running;
  }
};

Program::Program() : state_(std::make_unique<State>()) {}

Program::~Program() {
  Kill();
  if (state_->Process.hProcess) CloseHandle(state_->Process.hProcess);
  if (state_->Process.hThread) CloseHandle(state_->Process.hThread);
}

bool Program::Start(const std::string& exe, const std::vector<std::string>& args, const std::string& workDir,
                    const std::string& homeDir) {
  if (state_->Process.hProcess) return false;
  std::wstring path = ProgramPath(exe);
  std::wstring line;
  AppendArgument(line, path);
  for (const std::string& arg : args) AppendArgument(line, win::WideFromUtf8(arg));
  std::wstring environment = EnvironmentWithHome(win::WideFromUtf8(homeDir));
  std::wstring folder = win::WideFromUtf8(workDir);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                      environment.data(), folder.c_str(), &startup, &state_->Process))
    return false;
  state_->Running = true;
  return true;
}

std::vector<WindowId> Program::ShownWindows() const {
  Found found{state_->Process.dwProcessId, {}};
  if (state_->Running) EnumWindows(CollectShown, reinterpret_cast<LPARAM>(&found));
  return found.Windows;
}

bool Program::WaitExit(int timeoutMs) {
  return ui_test::WaitFor([this] { return state_->CheckEnded(); }, timeoutMs);
}

bool Program::Ended() const { return state_->CheckEnded(); }

int Program::ExitCode() const { return state_->Running ? -1 : state_->ExitCode; }

void Program::Kill() {
  if (!state_->Running) return;
  TerminateProcess(state_->Process.hProcess, 1);
  WaitForSingleObject(state_->Process.hProcess, 10000);
  state_->CheckEnded();
}

void ScreenSize(int& width, int& height) {
  width = GetSystemMetrics(SM_CXSCREEN);
  height = GetSystemMetrics(SM_CYSCREEN);
}

std::string Caption(WindowId window) { return win::Utf8FromWide(win::WindowText(AsWindow(window))); }

ui::Rect OuterRect(WindowId window) {
  RECT r{};
  if (!GetWindowRect(AsWindow(window), &r)) return {};
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

ui::Rect ClientRect(WindowId window) {
  RECT r{};
  POINT origin{0, 0};
  if (!GetClientRect(AsWindow(window), &r) || !ClientToScreen(AsWindow(window), &origin)) return {};
  return {origin.x, origin.y, r.right, r.bottom};
}

bool Shown(WindowId window) { return IsWindowVisible(AsWindow(window)); }

bool AdvertisedMinimumSize(WindowId window, int& width, int& height) {
  MINMAXINFO limits = SystemLimits();
  if (!AskLimits(window, limits)) return false;
  width = limits.ptMinTrackSize.x;
  height = limits.ptMinTrackSize.y;
  return true;
}

bool AdvertisedMaximumSize(WindowId window, int& width, int& height) {
  const MINMAXINFO system = SystemLimits();
  MINMAXINFO limits = system;
  if (!AskLimits(window, limits) ||
      (limits.ptMaxTrackSize.x >= system.ptMaxTrackSize.x && limits.ptMaxTrackSize.y >= system.ptMaxTrackSize.y))
    return false;
  width = limits.ptMaxTrackSize.x;
  height = limits.ptMaxTrackSize.y;
  return true;
}

void DragFrame(WindowId window, int width, int height) {
  HWND w = AsWindow(window);
  RECT r;
  if (!IsWindowVisible(w) || !GetWindowRect(w, &r)) return;
  DWORD thread = ThreadOf(w);
  // A press on the frame's corner becomes the sizing command for that corner; that press is sent as
  // the command itself, since without a window manager the frame lies outside what the system finds
  // under the mouse. The system's sizing loop then follows the real mouse, the program's limits applied.
  MoveMouse(r.right - 1, r.bottom - 1);
  PostMessageW(w, WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT, MAKELPARAM(r.right - 1, r.bottom - 1));
  if (ui_test::WaitFor([&] { return (ThreadState(thread).flags & GUI_INMOVESIZE) != 0; }, 5000)) {
    MoveMouse(r.left + width - 1, r.top + height - 1);
    WaitIdle(w);
    SendMouse(MOUSEEVENTF_LEFTUP);
    ui_test::WaitFor([&] { return (ThreadState(thread).flags & GUI_INMOVESIZE) == 0; }, 5000);
  }
  WaitIdle(w);
}

// How long a click on a control that takes no focus is given.
constexpr int ClickTakenMs = 1000;

bool TypeText(WindowId window, const std::string& ascii) {
  HWND w = AsWindow(window);
  if (!IsWindowVisible(w)) return false;
  HWND target = KeyboardTarget(w);
  for (char c : ascii)
    if (!PostMessageW(target, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1)) return false;
  return true;
}

void Click(WindowId window, int x, int y) {
  HWND target = AsWindow(window);
  if (!IsWindowVisible(target)) return;
  // Into the program's queue, for the innermost window at the point, as the mouse's clicks go.
  POINT at{x, y};
  for (;;) {
    HWND child = ChildWindowFromPointEx(target, at, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (!child || child == target) break;
    MapWindowPoints(target, child, &at, 1);
    target = child;
  }
  PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  PostMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  // A sent message would come before the posted click: the click is taken when the control that
  // takes the focus has it.
  const DWORD thread = ThreadOf(target);
  ui_test::WaitFor([&] { return ThreadState(thread).hwndFocus == target; }, ClickTakenMs);
}

bool PressKey(WindowId window, int vk) {
  HWND w = AsWindow(window);
  if (vk <= 0 || vk > ui::VkLast || !IsWindowVisible(w)) return false;
  // Keys go into the program's queue for the window that has its focus, as the keyboard's do; sent
  // through the system-wide input instead, they would reach whichever window of the desktop is
  // foreground at that moment, which other test programs change.
  HWND target = KeyboardTarget(w);
  LPARAM data = 1 | LPARAM(MapVirtualKeyW(UINT(vk), MAPVK_VK_TO_VSC) & 0xFF) << 16;
  return PostMessageW(target, WM_KEYDOWN, WPARAM(vk), data) &&
         PostMessageW(target, WM_KEYUP, WPARAM(vk), data | LPARAM(3) << 30);
}

void RequestClose(WindowId window) { PostMessageW(AsWindow(window), WM_CLOSE, 0, 0); }

bool MessageBoxText(WindowId box, std::string& text) {
  std::wstring found = win::MessageBoxText(AsWindow(box));
  if (found.empty()) return false;
  text = win::Utf8FromWide(found);
  return true;
}

}  // namespace process_test
