// The socket layer under the HTTP client: name resolution and one TCP connection with
// bounded waits. Two sibling backends give the same function set: NetSocketPosix.cpp (BSD
// sockets) and NetSocketWin.cpp (Winsock).
//
// Every wait runs in short slices up to its deadline; between slices the wait's OnSlice
// runs, so that a caller on a user-interface thread can let its windows repaint. Results
// come back as codes with the system's reason: the caller knows which host to name.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

using TNetClock = std::chrono::steady_clock;

struct TNetWait {
  TNetClock::time_point Deadline;
  // May raise to end the wait at once (a cancelled request).
  std::function<void()> OnSlice;
};

// The longest a wait blocks before it calls OnSlice.
inline constexpr std::chrono::milliseconds kNetWaitSlice{50};

enum class TNetResult { Ok, TimedOut, Closed, Failed };

struct TNetAddress {
  bool IPv6 = false;
  std::array<uint8_t, 16> Bytes{};  // IPv4 in the first four
  uint16_t Port = 0;
};

// The addresses of Host (a name or an IPv4/IPv6 literal) in the system's order; IPv4 only
// when IPv4Only. Failed with the system's reason when it has none; TimedOut when the
// system has not answered by the wait's deadline. The system's lookup cannot be stopped:
// it runs on a thread of its own, which is left to finish alone when the wait ends first.
TNetResult ResolveHost(const std::string& Host, uint16_t Port, bool IPv4Only,
                       std::vector<TNetAddress>& Addresses, std::u16string& Reason,
                       const TNetWait& Wait);

// The backends' part of ResolveHost: Host is a name, not a literal.
bool ResolveName(const std::string& Host, uint16_t Port, bool IPv4Only,
                 std::vector<TNetAddress>& Addresses, std::u16string& Reason);
// Appends the 4 (or, for IPv6, 16) address bytes at Bytes.
void AppendAddress(std::vector<TNetAddress>& Addresses, bool IPv6, const void* Bytes,
                   uint16_t Port);

class TNetSocket {
 public:
  TNetSocket() = default;
  ~TNetSocket();
  TNetSocket(TNetSocket&& other) noexcept;
  TNetSocket& operator=(TNetSocket&& other) noexcept;
  TNetSocket(const TNetSocket&) = delete;
  TNetSocket& operator=(const TNetSocket&) = delete;

  // Connects to Address (closing an earlier connection). TimedOut at the deadline.
  TNetResult Connect(const TNetAddress& Address, const TNetWait& Wait, std::u16string& Reason);
  // Sends all of Data.
  TNetResult Send(std::string_view Data, const TNetWait& Wait, std::u16string& Reason);
  // Receives at least one byte (Received), or Closed when the peer closed the connection
  // in order; a reset is Failed, as it may have cut the data short.
  TNetResult Receive(char* Buffer, size_t Size, size_t& Received, const TNetWait& Wait,
                     std::u16string& Reason);
  void Close();

 private:
  // The native handle: a file descriptor or a SOCKET, -1 / INVALID_SOCKET when closed.
  intptr_t Handle_ = -1;
};

}  // namespace vx
