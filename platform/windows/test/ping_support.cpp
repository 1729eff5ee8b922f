/*
 * Supports the ping tests: counts the process's open handles, watches echo requests on a raw
 * socket, runs the test program again in a network namespace of its own, and shows from where a
 * system library is loaded. The re-run works only under Wine: a shell script is written beside the
 * program and started through Wine, and its result comes back through files. The Wine path
 * functions are looked up at run time, and their absence is how Windows itself is recognised.
 */
#include <windows.h>
#include <winsock.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ping_test_support.h"
#include "platform/sockets.h"
#include "platform/windows/codepage.h"
#include "platform/windows/system_library.h"

namespace {

constexpr int NotMade = 125;  // exit code of a re-run whose network could not be made
constexpr DWORD RerunLimitMs = 120000;

// Wine's calls between its drive letters and the Linux file system; Windows has none of them.
template <class Call>
Call WineCall(const char* name) {
  // The result is null where kernel32 has no such function, so callers test it before the call.
  FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name);
  return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(found));
}

bool UnderWine() { return WineCall<void (*)()>("wine_get_unix_file_name") != nullptr; }

std::string UnixPath(const std::wstring& windowsPath) {
  const auto toUnix = WineCall<char*(CDECL*)(const WCHAR*)>("wine_get_unix_file_name");
  char* unixPath = toUnix ? toUnix(windowsPath.c_str()) : nullptr;
  if (!unixPath) return {};
  std::string path = unixPath;
  // Wine allocates the returned path on the process heap, so it is freed there once copied.
  HeapFree(GetProcessHeap(), 0, unixPath);
  return path;
}

std::wstring WindowsPath(const std::string& unixPath) {
  const auto toWindows = WineCall<WCHAR*(CDECL*)(const char*)>("wine_get_dos_file_name");
  WCHAR* windowsPath = toWindows ? toWindows(unixPath.c_str()) : nullptr;
  if (!windowsPath) return {};
  std::wstring path = windowsPath;
  HeapFree(GetProcessHeap(), 0, windowsPath);
  return path;
}

// Reads until nothing more comes rather than by file size, which suits files under /proc that
// report a size of 0. A file that cannot be opened gives the same empty string as an empty one.
std::string ReadWholeFile(const std::wstring& path) {
  std::string text;
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return text;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
  CloseHandle(file);
  return text;
}

// The bytes go out unchanged, so the shell script keeps its bare LF line ends.
bool WriteWholeFile(const std::wstring& path, const std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
  CloseHandle(file);
  return ok;
}

// Every Wine process of the re-run must sit in the new namespace, the one that sends ICMP for the
// test program included, so the re-run gets a Wine prefix of its own with its own Wine server: a copy of
// the test's own prefix, which is much quicker than making one.
// Arguments: program, filter, work folder, run tag, 1 when the loopback ignores echo requests.
const char* const RerunScript = R"(work=$3
if [ "${6:-}" != inside ]; then
  from=${WINEPREFIX:-}
  exec 9>"$work/lock"
  flock 9
  if [ ! -f "$work/wineprefix/system.reg" ] && [ -n "$from" ] && [ -f "$from/system.reg" ]; then
    rm -rf "$work/wineprefix.part" && cp -a "$from" "$work/wineprefix.part" && mv "$work/wineprefix.part" "$work/wineprefix"
  fi
  if unshare --net true 2>/dev/null; then
    unshare --net /bin/sh "$0" "$1" "$2" "$3" "$4" "$5" inside >"$work/report-$4" 2>&1 9>&-
    echo $? >"$work/done-$4.part"
  else
    echo "no network namespace of its own: unshare --net was refused" >"$work/report-$4"
    echo 125 >"$work/done-$4.part"
  fi
  mv "$work/done-$4.part" "$work/done-$4"
  exit 0
fi
ip link set lo up || exit 125
echo "$5" >/proc/sys/net/ipv4/icmp_echo_ignore_all || exit 125
export WINEPREFIX="$work/wineprefix" WINEDEBUG=-all WINEARCH=win32 WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
wine "$1" --gtest_filter="$2" --gtest_color=no
code=$?
# The server and what it started end with the re-run, rather than linger in the namespace.
wineserver -k
exit $code
)";

// Layout of one entry of the system's handle list (information class 64).
struct HandleEntry {
  void* Object;
  ULONG_PTR ProcessId;
  ULONG_PTR Handle;
  ULONG GrantedAccess;
  USHORT CreatorBackTraceIndex;
  USHORT ObjectTypeIndex;
  ULONG HandleAttributes;
  ULONG Reserved;
};
struct HandleList {
  ULONG_PTR Count;
  ULONG_PTR Reserved;
  // Only marks where the entries begin; Count of them follow in the buffer that the query filled.
  HandleEntry Entries[1];
};

// The error the restricted load of a library fails with in the test; 0: none, the load runs.
DWORD restrictedLoadRefusal = 0;

// The loader passed to LoadSystemLibrary takes only a name, so the error to fail with reaches it
// through restrictedLoadRefusal.
HMODULE RestrictedLoadOfTheTest(const wchar_t* name) {
  if (restrictedLoadRefusal == 0) return win::LoadRestrictedToSystemFolder(name);
  SetLastError(restrictedLoadRefusal);
  return nullptr;
}

}  // namespace

// GetProcessHandleCount answers 0 under Wine, so the system's handle list is counted instead.
int ping_test::OpenHandleCount() {
  using QuerySystem = LONG(NTAPI*)(ULONG, void*, ULONG, ULONG*);
  FARPROC found = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation");
  const auto query = reinterpret_cast<QuerySystem>(reinterpret_cast<void (*)()>(found));
  if (!query) return -1;
  constexpr ULONG ExtendedHandleInformation = 64;
  constexpr LONG LengthMismatch = LONG(0xC0000004);
  std::vector<char> buffer(1 << 16);
  LONG status;
  // The list covers the whole system and its size is not known beforehand, so the buffer doubles
  // from 64 KB until the list fits.
  while ((status = query(ExtendedHandleInformation, buffer.data(), ULONG(buffer.size()), nullptr)) == LengthMismatch)
    buffer.resize(buffer.size() * 2);
  if (status != 0) return -1;
  const auto* list = reinterpret_cast<const HandleList*>(buffer.data());
  int count = 0;
  for (ULONG_PTR i = 0; i < list->Count; ++i)
    if (list->Entries[i].ProcessId == GetCurrentProcessId()) ++count;
  return count;
}

// Raw sockets need administrator rights, so a watch may stay unopened, which Opened tells. The
// socket is kept only if it could be made non-blocking, since TakeRequestSizes reads until recv
// fails and would otherwise hang. The destructor balances sockets::Start in either case.
ping_test::EchoRequestWatch::EchoRequestWatch(const std::string& dottedAddress)
    : socket_(INVALID_SOCKET), addressBE_(inet_addr(dottedAddress.c_str())) {
  sockets::Start();
  const SOCKET s = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
  u_long nonBlocking = 1;
  if (s != INVALID_SOCKET && ioctlsocket(s, FIONBIO, &nonBlocking) == 0)
    socket_ = s;
  else if (s != INVALID_SOCKET)
    closesocket(s);
}

ping_test::EchoRequestWatch::~EchoRequestWatch() {
  if (Opened()) closesocket(socket_);
  sockets::Stop();
}

bool ping_test::EchoRequestWatch::Opened() const { return socket_ != INVALID_SOCKET; }

// Empties the socket and returns the payload size of each echo request sent to the watched
// address. A request with 32 bytes of data arrives as 20 + 8 + 32 = 60 bytes and is recorded as
// 32.
std::vector<int> ping_test::EchoRequestWatch::TakeRequestSizes() {
  std::vector<int> sizes;
  if (!Opened()) return sizes;
  std::vector<char> packet(0x10000 + 60);  // the longest datagram with the longest IP header
  for (;;) {
    const int got = recv(socket_, packet.data(), int(packet.size()), 0);
    if (got < 0) return sizes;  // drained
    // The low four bits count the IP header in 32-bit words: 0x45 gives 5 * 4 = 20 bytes.
    const int headerLength = (packet[0] & 0x0F) * 4;
    uint32_t destinationBE = 0;
    // Packets too short for an IP header and the 8-byte ICMP header are passed over before their
    // fields are used.
    if (got < 20 || got < headerLength + 8) continue;
    // The destination address stands at offset 16 in network byte order, as inet_addr gives it, so
    // the two compare without a swap.
    std::memcpy(&destinationBE, packet.data() + 16, 4);
    if (destinationBE != addressBE_ || packet[headerLength] != 8) continue;  // 8: echo request
    sizes.push_back(got - headerLength - 8);
  }
}

bool ping_test::LoopbackIgnoresEcho() {
  if (!UnderWine()) return false;
  const std::string setting = ReadWholeFile(WindowsPath("/proc/sys/net/ipv4/icmp_echo_ignore_all"));
  return !setting.empty() && setting[0] == '1';
}

ping_test::Rerun ping_test::RerunInOwnNetwork(const OwnNetwork& network, const std::string& filter) {
  Rerun run;
  if (!UnderWine()) {
    run.Report = "only Wine on Linux can give this build a network namespace of its own";
    return run;
  }
  WCHAR program[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
  // A length of MAX_PATH means that the path was cut short.
  if (length == 0 || length == MAX_PATH) {
    run.Report = "the test program cannot find itself";
    return run;
  }
  std::wstring work = program;
  work = work.substr(0, work.find_last_of(L'\\')) + L"\\ping-netns";
  // An earlier run may have left the folder, so the result is ignored; if it cannot be made at
  // all, writing the script fails next.
  CreateDirectoryW(work.c_str(), nullptr);
  const std::wstring script = work + L"\\rerun.sh";
  // Process id and tick count, such as 1234-567890, keep apart the result files of runs that share
  // the folder.
  const std::string tag = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
  const std::wstring done = work + L"\\done-" + win::WideFromUtf8(tag);
  const std::wstring report = work + L"\\report-" + win::WideFromUtf8(tag);
  if (!WriteWholeFile(script, RerunScript)) {
    run.Report = "the re-run's script cannot be written";
    return run;
  }

  auto quoted = [](const std::string& text) { return L"\"" + win::WideFromUtf8(text) + L"\""; };
  // The order must match the script's $1 to $5. The sixth argument stays out here: the script adds
  // it when it calls itself inside the namespace.
  std::wstring command = L"/bin/sh " + quoted(UnixPath(script)) + L" " + quoted(UnixPath(program)) + L" " +
                         quoted(filter) + L" " + quoted(UnixPath(work)) + L" " + win::WideFromUtf8(tag) +
                         (network.LoopbackIgnoresEcho ? L" 1" : L" 0");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    run.Report = "the re-run's shell cannot be started";
    return run;
  }
  // A Linux process started from Wine gives no handle to wait on: the script reports through files.
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  const DWORD start = GetTickCount();
  // The script renames the finished file to this name as its last step, so once it exists both the
  // exit code and the report are complete.
  while (GetFileAttributesW(done.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (GetTickCount() - start > RerunLimitMs) {
      // A re-run that hangs counts as made, so it is not mistaken for a network that could not be
      // had.
      run.Made = true;
      run.Report = "the re-run did not finish";
      return run;
    }
    Sleep(100);
  }
  const int code = std::atoi(ReadWholeFile(done).c_str());
  run.Report = ReadWholeFile(report);
  DeleteFileW(done.c_str());
  DeleteFileW(report.c_str());
  // Code 125 means no network, 0 means that the tests passed, and another code, such as 1, means
  // that they ran and failed.
  run.Made = code != NotMade;
  run.Passed = code == 0;
  return run;
}

// Returns the path of the module that LoadSystemLibrary finds, or an empty string. A refusal other
// than 0 makes the restricted load fail with that error, and it is cleared right after so that
// later loads run normally.
std::string ping_test::LoadedSystemLibrary(const std::string& name, unsigned long refusal) {
  restrictedLoadRefusal = refusal;
  HMODULE module = win::LoadSystemLibrary(win::WideFromUtf8(name).c_str(), RestrictedLoadOfTheTest);
  restrictedLoadRefusal = 0;
  if (!module) return {};
  WCHAR path[MAX_PATH];
  // The path must be read before FreeLibrary, after which the module handle may no longer be
  // valid.
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  FreeLibrary(module);
  return length == 0 || length == MAX_PATH ? std::string() : win::Utf8FromWide(std::wstring(path, length));
}

std::string ping_test::SystemFolder() {
  WCHAR folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  // Unlike GetModuleFileNameW, this call answers a short buffer with the size it needs, which can
  // exceed MAX_PATH, hence >= here.
  return length == 0 || length >= MAX_PATH ? std::string() : win::Utf8FromWide(std::wstring(folder, length));
}
