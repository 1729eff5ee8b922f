#include <windows.h>
#include <winsock.h>
// After windows.h: the ICMP library's headers rely on its types.
#include <ipexport.h>

#include <icmpapi.h>

#include <cstring>
#include <vector>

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

bool icmp::ResolveHost(const std::string& host, uint32_t& addressBE) {
  const hostent* entry = gethostbyname(host.c_str());
  if (!entry || entry->h_addrtype != AF_INET || entry->h_length != 4 || !entry->h_addr_list[0]) return false;
  std::memcpy(&addressBE, entry->h_addr_list[0], 4);
  return true;
}
