// The part of the socket layer both backends share: address literals and ownership.
#include "net/NetSocket.h"

#include <algorithm>
#include <cstring>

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

bool ResolveHost(const std::string& Host, uint16_t Port, bool IPv4Only,
                 std::vector<TNetAddress>& Addresses, std::u16string& Reason) {
  Addresses.clear();
  std::array<uint8_t, 4> v4;
  std::array<uint8_t, 16> v6;
  if (ParseIPv4Literal(Host, v4)) {
    AppendAddress(Addresses, false, v4.data(), Port);
    return true;
  }
  if (ParseIPv6Literal(Host, v6)) {
    if (!IPv4Only) AppendAddress(Addresses, true, v6.data(), Port);
    return !Addresses.empty();
  }
  return ResolveName(Host, Port, IPv4Only, Addresses, Reason);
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
