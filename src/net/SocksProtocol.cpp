#include "net/SocksProtocol.h"

#include "net/HttpUrl.h"

namespace vx::socks {

namespace {

void AppendPort(std::string& Out, uint16_t Port) {
  Out += static_cast<char>(Port >> 8);
  Out += static_cast<char>(Port & 0xFF);
}

uint8_t Byte(std::string_view Data, size_t Index) {
  return static_cast<uint8_t>(Data[Index]);
}

TReply Need(size_t Length) {
  return {TReplyState::Incomplete, Length, 0};
}
TReply Malformed() {
  return {TReplyState::Malformed, 0, 0};
}

}  // namespace

std::string Socks4Request(const std::array<uint8_t, 4>& Address, uint16_t Port,
                          std::string_view UserId, std::string_view HostName) {
  std::string out;
  out += '\x04';
  out += '\x01';  // CONNECT
  AppendPort(out, Port);
  if (HostName.empty()) {
    for (uint8_t b : Address) out += static_cast<char>(b);
  } else {
    // 0.0.0.x with x not zero tells a 4A proxy that a name follows the user id.
    out.append("\0\0\0\x01", 4);
  }
  out += UserId;
  out += '\0';
  if (!HostName.empty()) {
    out += HostName;
    out += '\0';
  }
  return out;
}

TReply ParseSocks4Reply(std::string_view Data) {
  if (Data.size() < 8) return Need(8);
  if (Byte(Data, 0) != 0) return Malformed();
  return {TReplyState::Complete, 8, Byte(Data, 1)};
}

std::string Socks5Greeting(bool WithPassword) {
  return WithPassword ? std::string("\x05\x02\x00\x02", 4) : std::string("\x05\x01\x00", 3);
}

TReply ParseSocks5Method(std::string_view Data) {
  if (Data.size() < 2) return Need(2);
  if (Byte(Data, 0) != 5) return Malformed();
  return {TReplyState::Complete, 2, Byte(Data, 1)};
}

std::string Socks5PasswordRequest(std::string_view User, std::string_view Password) {
  std::string out;
  out += '\x01';
  out += static_cast<char>(User.size());
  out += User;
  out += static_cast<char>(Password.size());
  out += Password;
  return out;
}

TReply ParseSocks5PasswordStatus(std::string_view Data) {
  if (Data.size() < 2) return Need(2);
  if (Byte(Data, 0) != 1) return Malformed();
  return {TReplyState::Complete, 2, Byte(Data, 1)};
}

std::string Socks5ConnectRequest(std::string_view Host, uint16_t Port) {
  std::string out("\x05\x01\x00", 3);
  std::array<uint8_t, 4> v4;
  std::array<uint8_t, 16> v6;
  if (ParseIPv4Literal(Host, v4)) {
    out += '\x01';
    for (uint8_t b : v4) out += static_cast<char>(b);
  } else if (ParseIPv6Literal(Host, v6)) {
    out += '\x04';
    for (uint8_t b : v6) out += static_cast<char>(b);
  } else {
    out += '\x03';
    out += static_cast<char>(Host.size());
    out += Host;
  }
  AppendPort(out, Port);
  return out;
}

TReply ParseSocks5Reply(std::string_view Data) {
  // Version, reply, reserved, address type and the first address byte (a name's length).
  if (Data.size() < 5) return Need(5);
  if (Byte(Data, 0) != 5) return Malformed();
  size_t addressLength;
  switch (Byte(Data, 3)) {
    case 1:
      addressLength = 4;
      break;
    case 3:
      addressLength = 1 + static_cast<size_t>(Byte(Data, 4));
      break;
    case 4:
      addressLength = 16;
      break;
    default:
      // A refusal may come without a usable address; its code still counts.
      if (Byte(Data, 1) != 0) return {TReplyState::Complete, 5, Byte(Data, 1)};
      return Malformed();
  }
  const size_t length = 4 + addressLength + 2;
  if (Data.size() < length) return Need(length);
  return {TReplyState::Complete, length, Byte(Data, 1)};
}

}  // namespace vx::socks
