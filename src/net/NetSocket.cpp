// The part of the socket layer both backends share: address literals and ownership.
#include "net/NetSocket.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "net/HttpUrl.h"

namespace vx {

void AppendAddress(std::vector<TNetAddress>& Addresses, bool IPv6, const void* Bytes,
                   uint16_t Port) {
  TNetAddress a;
  a.IPv6 = IPv6;
  a.Port = Port;
  std::memcpy(a.Bytes.data(), Bytes, IPv6 ? 16 : 4);
  Addresses.push_back(a);
}

namespace {

// What a lookup thread hands back; shared, so that an abandoned lookup can still finish.
struct TLookup {
  std::mutex Lock;
  std::condition_variable Finished;
  bool Done = false;
  bool Found = false;
  std::vector<TNetAddress> Addresses;
  std::u16string Reason;
};

}  // namespace

TNetResult ResolveHost(const std::string& Host, uint16_t Port, bool IPv4Only,
                       std::vector<TNetAddress>& Addresses, std::u16string& Reason,
                       const TNetWait& Wait) {
  Addresses.clear();
  std::array<uint8_t, 4> v4;
  std::array<uint8_t, 16> v6;
  if (ParseIPv4Literal(Host, v4)) {
    AppendAddress(Addresses, false, v4.data(), Port);
    return TNetResult::Ok;
  }
  if (ParseIPv6Literal(Host, v6)) {
    if (!IPv4Only) AppendAddress(Addresses, true, v6.data(), Port);
    return Addresses.empty() ? TNetResult::Failed : TNetResult::Ok;
  }
  auto lookup = std::make_shared<TLookup>();
  std::thread([lookup, Host, Port, IPv4Only] {
    std::vector<TNetAddress> addresses;
    std::u16string reason;
    bool found = false;
    try {
      found = ResolveName(Host, Port, IPv4Only, addresses, reason);
    } catch (...) {
      // Out of memory, say: nothing found.
    }
    const std::lock_guard<std::mutex> hold(lookup->Lock);
    lookup->Found = found;
    lookup->Addresses = std::move(addresses);
    lookup->Reason = std::move(reason);
    lookup->Done = true;
    lookup->Finished.notify_all();
  }).detach();
  while (true) {
    {
      std::unique_lock<std::mutex> hold(lookup->Lock);
      const TNetClock::time_point now = TNetClock::now();
      const TNetClock::time_point until = std::min(Wait.Deadline, now + kNetWaitSlice);
      lookup->Finished.wait_until(hold, until, [&] { return lookup->Done; });
      if (lookup->Done) {
        Addresses = std::move(lookup->Addresses);
        Reason = std::move(lookup->Reason);
        return lookup->Found && !Addresses.empty() ? TNetResult::Ok : TNetResult::Failed;
      }
      if (TNetClock::now() >= Wait.Deadline) return TNetResult::TimedOut;
    }
    if (Wait.OnSlice) Wait.OnSlice();
  }
}

TNetSocket::~TNetSocket() {
  Close();
}

TNetSocket::TNetSocket(TNetSocket&& other) noexcept : Handle_(other.Handle_) {
  other.Handle_ = -1;
}

TNetSocket& TNetSocket::operator=(TNetSocket&& other) noexcept {
  if (this != &other) {
    Close();
    Handle_ = other.Handle_;
    other.Handle_ = -1;
  }
  return *this;
}

}  // namespace vx
