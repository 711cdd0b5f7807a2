// BSD sockets backend of the socket layer.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "net/HttpUrl.h"
#include "net/NetSocket.h"
#include "rtl/SysUtils.h"

namespace vx {

namespace {

std::u16string SystemReason(int Error) {
  return FromUtf8(std::strerror(Error));
}

socklen_t ToSockaddr(const TNetAddress& A, sockaddr_storage& S) {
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

// Waits in slices until the socket is ready for Events or the deadline passes.
TNetResult WaitFor(int Fd, short Events, const TNetWait& Wait, std::u16string& Reason) {
  while (true) {
    const TNetClock::time_point now = TNetClock::now();
    if (now >= Wait.Deadline) return TNetResult::TimedOut;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(Wait.Deadline - now);
    pollfd p{Fd, Events, 0};
    const int n = poll(&p, 1, static_cast<int>(std::min(left, kNetWaitSlice).count()));
    if (n > 0) return TNetResult::Ok;
    if (n < 0 && errno != EINTR) {
      Reason = SystemReason(errno);
      return TNetResult::Failed;
    }
    if (Wait.OnSlice) Wait.OnSlice();
  }
}

}  // namespace

bool ResolveName(const std::string& Host, uint16_t Port, bool IPv4Only,
                 std::vector<TNetAddress>& Addresses, std::u16string& Reason) {
  addrinfo hints{};
  hints.ai_family = IPv4Only ? AF_INET : AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const int rc = getaddrinfo(Host.c_str(), nullptr, &hints, &list);
  if (rc != 0) {
    Reason = FromUtf8(rc == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(rc));
    return false;
  }
  for (const addrinfo* i = list; i != nullptr; i = i->ai_next) {
    if (i->ai_family == AF_INET)
      AppendAddress(Addresses, false, &reinterpret_cast<const sockaddr_in*>(i->ai_addr)->sin_addr,
                    Port);
    else if (i->ai_family == AF_INET6)
      AppendAddress(Addresses, true, &reinterpret_cast<const sockaddr_in6*>(i->ai_addr)->sin6_addr,
                    Port);
  }
  freeaddrinfo(list);
  return !Addresses.empty();
}

void TNetSocket::Close() {
  if (Handle_ >= 0) close(static_cast<int>(Handle_));
  Handle_ = -1;
}

TNetResult TNetSocket::Connect(const TNetAddress& Address, const TNetWait& Wait,
                               std::u16string& Reason) {
  Close();
  const int fd = socket(Address.IPv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    Reason = SystemReason(errno);
    return TNetResult::Failed;
  }
  Handle_ = fd;
  // Non-blocking throughout: every wait is ours, in slices.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  sockaddr_storage s;
  const socklen_t len = ToSockaddr(Address, s);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&s), len) == 0) return TNetResult::Ok;
  if (errno != EINPROGRESS && errno != EINTR) {
    Reason = SystemReason(errno);
    return TNetResult::Failed;
  }
  const TNetResult r = WaitFor(fd, POLLOUT, Wait, Reason);
  if (r != TNetResult::Ok) return r;
  int error = 0;
  socklen_t size = sizeof error;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
  if (error != 0) {
    Reason = SystemReason(error);
    return TNetResult::Failed;
  }
  return TNetResult::Ok;
}

TNetResult TNetSocket::Send(std::string_view Data, const TNetWait& Wait, std::u16string& Reason) {
  const int fd = static_cast<int>(Handle_);
  while (!Data.empty()) {
    const ssize_t n = send(fd, Data.data(), Data.size(), MSG_NOSIGNAL);
    if (n > 0) {
      Data.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      Reason = SystemReason(errno);
      return errno == EPIPE || errno == ECONNRESET ? TNetResult::Closed : TNetResult::Failed;
    }
    const TNetResult r = WaitFor(fd, POLLOUT, Wait, Reason);
    if (r != TNetResult::Ok) return r;
  }
  return TNetResult::Ok;
}

TNetResult TNetSocket::Receive(char* Buffer, size_t Size, size_t& Received, const TNetWait& Wait,
                               std::u16string& Reason) {
  const int fd = static_cast<int>(Handle_);
  Received = 0;
  while (true) {
    const ssize_t n = recv(fd, Buffer, Size, 0);
    if (n > 0) {
      Received = static_cast<size_t>(n);
      return TNetResult::Ok;
    }
    if (n == 0) return TNetResult::Closed;
    // A reset is no end of the answer: what was still on its way is lost.
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      Reason = SystemReason(errno);
      return TNetResult::Failed;
    }
    const TNetResult r = WaitFor(fd, POLLIN, Wait, Reason);
    if (r != TNetResult::Ok) return r;
  }
}

}  // namespace vx
