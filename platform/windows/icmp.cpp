#include <windows.h>
#include <winsock.h>
// After windows.h: the ICMP library's headers rely on its types.
#include <ipexport.h>

#include <icmpapi.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/blocking_wait.h"
#include "platform/icmp.h"
#include "platform/windows/system_library.h"

namespace {

// The cross toolchain has no import library for ICMP.DLL, so its calls are found at run time; the
// library stays loaded for the life of the process.
struct IcmpLibrary {
  decltype(&IcmpCreateFile) Open = nullptr;
  decltype(&IcmpSendEcho) Send = nullptr;
  decltype(&IcmpCloseHandle) Close = nullptr;

  IcmpLibrary() {
    HMODULE module = win::LoadSystemLibrary(L"icmp.dll");
    if (!module) return;
    Open = Find<decltype(Open)>(module, "IcmpCreateFile");
    Send = Find<decltype(Send)>(module, "IcmpSendEcho");
    Close = Find<decltype(Close)>(module, "IcmpCloseHandle");
  }
  bool Loaded() const { return Open && Send && Close; }

  template <class Call>
  static Call Find(HMODULE module, const char* name) {
    // Through the generic function type, which converts to any other without a warning.
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  }
};

const IcmpLibrary& Library() {
  static const IcmpLibrary library;
  return library;
}

}  // namespace

bool icmp::Echo(uint32_t addressBE, int dataSize, uint32_t timeoutMs, uint32_t& fromBE) {
  if (dataSize < 0 || dataSize > MaxDataSize) return false;
  const IcmpLibrary& library = Library();
  if (!library.Loaded()) return false;
  HANDLE handle = library.Open();
  if (handle == INVALID_HANDLE_VALUE) return false;

  std::vector<char> request(static_cast<size_t>(dataSize));
  // One reply record, the echoed payload, and room for an ICMP error message: without those last
  // bytes the call fails even when the host answered.
  constexpr size_t ErrorRoom = 8;
  std::vector<char> reply(sizeof(ICMP_ECHO_REPLY) + size_t(dataSize) + ErrorRoom);
  const DWORD replies = library.Send(handle, addressBE, request.data(), WORD(dataSize), nullptr, reply.data(),
                                     DWORD(reply.size()), timeoutMs);
  library.Close(handle);
  if (replies == 0) return false;
  ICMP_ECHO_REPLY first;
  std::memcpy(&first, reply.data(), sizeof first);
  fromBE = first.Address;
  return true;
}

namespace {

// WinSock answers a lookup with a message to this window; the buffer that it fills stays with a lookup
// given up on until that message has come.
constexpr UINT LookupEnded = WM_APP;
HWND lookupWindow = nullptr;
// Never destroyed: at the program's end a lookup may still be writing to one of them.
std::map<HANDLE, std::unique_ptr<char[]>>& givenUp = *new std::map<HANDLE, std::unique_ptr<char[]>>;

LRESULT CALLBACK LookupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != LookupEnded) return DefWindowProcW(window, message, wParam, lParam);
  givenUp.erase(reinterpret_cast<HANDLE>(wParam));
  return 0;
}

// The window lives as long as the process: a lookup given up on may still answer into it.
HWND LookupWindow() {
  if (lookupWindow) return lookupWindow;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = LookupProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"TcpTermHostLookup";
  RegisterClassW(&windowClass);
  lookupWindow = CreateWindowExW(0, windowClass.lpszClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 windowClass.hInstance, nullptr);
  return lookupWindow;
}

}  // namespace

bool icmp::ResolveHost(const std::string& host, uint32_t& addressBE) {
  HWND window = LookupWindow();
  if (!window) return false;
  auto buffer = std::make_unique<char[]>(MAXGETHOSTSTRUCT);
  HANDLE task = WSAAsyncGetHostByName(window, LookupEnded, host.c_str(), buffer.get(), MAXGETHOSTSTRUCT);
  if (!task) return false;
  LPARAM outcome = 0;
  const bool ended = blocking_wait::Until([&](int waitMs) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(waitMs), QS_POSTMESSAGE);
    MSG msg;
    while (PeekMessageW(&msg, window, LookupEnded, LookupEnded, PM_REMOVE)) {
      if (reinterpret_cast<HANDLE>(msg.wParam) == task) {
        outcome = msg.lParam;
        return true;
      }
      givenUp.erase(reinterpret_cast<HANDLE>(msg.wParam));
    }
    return false;
  });
  if (!ended) {
    // Not cancelled: whether a cancelled lookup still writes into its buffer is not to be relied on.
    givenUp.emplace(task, std::move(buffer));
    return false;
  }
  if (WSAGETASYNCERROR(outcome) != 0) return false;
  hostent entry;
  std::memcpy(&entry, buffer.get(), sizeof entry);
  if (entry.h_addrtype != AF_INET || entry.h_length != 4 || !entry.h_addr_list[0]) return false;
  std::memcpy(&addressBE, entry.h_addr_list[0], 4);
  return true;
}
