// Winsock backend of the socket layer. Windows 2000's ws2_32 has no getaddrinfo: it is
// looked up at run time, with gethostbyname (IPv4 only) where it is missing.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstring>

#include "net/HttpUrl.h"
#include "net/NetSocket.h"
#include "rtl/SysUtils.h"
#include "win/WinString.h"

namespace vx {

namespace {

using TGetAddrInfo = int(WSAAPI*)(const char*, const char*, const addrinfo*, addrinfo**);
using TFreeAddrInfo = void(WSAAPI*)(addrinfo*);

struct TWinsock {
  bool Started = false;
  int StartError = 0;
  TGetAddrInfo GetAddrInfo = nullptr;
  TFreeAddrInfo FreeAddrInfo = nullptr;
};

const TWinsock& Winsock() {
  static const TWinsock api = [] {
    TWinsock w;
    WSADATA data;
    w.StartError = WSAStartup(MAKEWORD(2, 2), &data);
    w.Started = w.StartError == 0;
    // ws2_32 is loaded (we import it): only its exports are looked up.
    HMODULE ws2 = GetModuleHandleW(L"ws2_32.dll");
    if (ws2 != nullptr) {
      // GetProcAddress hands out every export under one generic type.
      w.GetAddrInfo = reinterpret_cast<TGetAddrInfo>(
          reinterpret_cast<void*>(GetProcAddress(ws2, "getaddrinfo")));
      w.FreeAddrInfo = reinterpret_cast<TFreeAddrInfo>(
          reinterpret_cast<void*>(GetProcAddress(ws2, "freeaddrinfo")));
      if (w.FreeAddrInfo == nullptr) w.GetAddrInfo = nullptr;
    }
    return w;
  }();
  return api;
}

std::u16string SystemReason(int Error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(Error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string reason = n > 0 ? FromWide(text, n) : std::u16string();
  LocalFree(text);
  while (!reason.empty() && (reason.back() == u'\n' || reason.back() == u'\r' ||
                             reason.back() == u' ' || reason.back() == u'.'))
    reason.pop_back();
  if (reason.empty()) reason = u"error " + IntToStr(Error);
  return reason;
}

int ToSockaddr(const TNetAddress& A, sockaddr_storage& S) {
  std::memset(&S, 0, sizeof S);
  if (A.IPv6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&S);
    a->sin6_family = AF_INET6;
    a->sin6_port = htons(A.Port);
    std::memcpy(&a->sin6_addr, A.Bytes.data(), 16);
    return sizeof(sockaddr_in6);
  }
  auto* a = reinterpret_cast<sockaddr_in*>(&S);
  a->sin_family = AF_INET;
  a->sin_port = htons(A.Port);
  std::memcpy(&a->sin_addr, A.Bytes.data(), 4);
  return sizeof(sockaddr_in);
}

enum class TReady { Read, Write };

// Waits in slices until the socket is ready or the deadline passes. A failed connect shows
// in the exception set.
TNetResult WaitFor(SOCKET S, TReady Ready, const TNetWait& Wait, std::u16string& Reason) {
  while (true) {
    const TNetClock::time_point now = TNetClock::now();
    if (now >= Wait.Deadline) return TNetResult::TimedOut;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(Wait.Deadline - now);
    const long ms = static_cast<long>(std::min(left, kNetWaitSlice).count());
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    fd_set io;
    fd_set ex;
    FD_ZERO(&io);
    FD_ZERO(&ex);
    FD_SET(S, &io);
    FD_SET(S, &ex);
    const int n = Ready == TReady::Read ? select(0, &io, nullptr, &ex, &tv)
                                        : select(0, nullptr, &io, &ex, &tv);
    if (n == SOCKET_ERROR) {
      Reason = SystemReason(WSAGetLastError());
      return TNetResult::Failed;
    }
    if (n > 0) {
      if (FD_ISSET(S, &ex)) {
        int error = 0;
        int size = sizeof error;
        getsockopt(S, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
        Reason = SystemReason(error != 0 ? error : WSAECONNREFUSED);
        return TNetResult::Failed;
      }
      return TNetResult::Ok;
    }
    if (Wait.OnSlice) Wait.OnSlice();
  }
}

SOCKET AsSocket(intptr_t Handle) {
  return static_cast<SOCKET>(Handle);
}

}  // namespace

bool ResolveName(const std::string& Host, uint16_t Port, bool IPv4Only,
                 std::vector<TNetAddress>& Addresses, std::u16string& Reason) {
  const TWinsock& ws = Winsock();
  if (!ws.Started) {
    Reason = SystemReason(ws.StartError);
    return false;
  }
  if (ws.GetAddrInfo != nullptr) {
    addrinfo hints{};
    hints.ai_family = IPv4Only ? AF_INET : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const int rc = ws.GetAddrInfo(Host.c_str(), nullptr, &hints, &list);
    if (rc != 0) {
      Reason = SystemReason(rc);
      return false;
    }
    for (const addrinfo* i = list; i != nullptr; i = i->ai_next) {
      if (i->ai_family == AF_INET)
        AppendAddress(Addresses, false, &reinterpret_cast<const sockaddr_in*>(i->ai_addr)->sin_addr,
                      Port);
      else if (i->ai_family == AF_INET6)
        AppendAddress(Addresses, true,
                      &reinterpret_cast<const sockaddr_in6*>(i->ai_addr)->sin6_addr, Port);
    }
    ws.FreeAddrInfo(list);
    return !Addresses.empty();
  }
  const hostent* h = gethostbyname(Host.c_str());
  if (h == nullptr || h->h_addrtype != AF_INET) {
    Reason = SystemReason(h == nullptr ? WSAGetLastError() : WSANO_DATA);
    return false;
  }
  for (char** p = h->h_addr_list; *p != nullptr; ++p) AppendAddress(Addresses, false, *p, Port);
  return !Addresses.empty();
}

void TNetSocket::Close() {
  if (Handle_ != -1) closesocket(AsSocket(Handle_));
  Handle_ = -1;
}

TNetResult TNetSocket::Connect(const TNetAddress& Address, const TNetWait& Wait,
                               std::u16string& Reason) {
  Close();
  const TWinsock& ws = Winsock();
  if (!ws.Started) {
    Reason = SystemReason(ws.StartError);
    return TNetResult::Failed;
  }
  const SOCKET s = socket(Address.IPv6 ? AF_INET6 : AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    Reason = SystemReason(WSAGetLastError());
    return TNetResult::Failed;
  }
  Handle_ = static_cast<intptr_t>(s);
  // Non-blocking throughout: every wait is ours, in slices.
  u_long on = 1;
  ioctlsocket(s, FIONBIO, &on);
  sockaddr_storage addr;
  const int len = ToSockaddr(Address, addr);
  if (connect(s, reinterpret_cast<const sockaddr*>(&addr), len) == 0) return TNetResult::Ok;
  const int error = WSAGetLastError();
  if (error != WSAEWOULDBLOCK && error != WSAEINPROGRESS) {
    Reason = SystemReason(error);
    return TNetResult::Failed;
  }
  return WaitFor(s, TReady::Write, Wait, Reason);
}

TNetResult TNetSocket::Send(std::string_view Data, const TNetWait& Wait, std::u16string& Reason) {
  const SOCKET s = AsSocket(Handle_);
  while (!Data.empty()) {
    const int chunk = static_cast<int>(std::min<size_t>(Data.size(), 1 << 20));
    const int n = send(s, Data.data(), chunk, 0);
    if (n > 0) {
      Data.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    const int error = WSAGetLastError();
    if (error != WSAEWOULDBLOCK) {
      Reason = SystemReason(error);
      return error == WSAECONNRESET || error == WSAECONNABORTED ? TNetResult::Closed
                                                                : TNetResult::Failed;
    }
    const TNetResult r = WaitFor(s, TReady::Write, Wait, Reason);
    if (r != TNetResult::Ok) return r;
  }
  return TNetResult::Ok;
}

TNetResult TNetSocket::Receive(char* Buffer, size_t Size, size_t& Received, const TNetWait& Wait,
                               std::u16string& Reason) {
  const SOCKET s = AsSocket(Handle_);
  Received = 0;
  while (true) {
    const int n = recv(s, Buffer, static_cast<int>(std::min<size_t>(Size, 1 << 20)), 0);
    if (n > 0) {
      Received = static_cast<size_t>(n);
      return TNetResult::Ok;
    }
    if (n == 0) return TNetResult::Closed;
    const int error = WSAGetLastError();
    // A reset or abort is no end of the answer: what was still on its way is lost.
    if (error != WSAEWOULDBLOCK) {
      Reason = SystemReason(error);
      return TNetResult::Failed;
    }
    const TNetResult r = WaitFor(s, TReady::Read, Wait, Reason);
    if (r != TNetResult::Ok) return r;
  }
}

}  // namespace vx
