// Proxy discovery from the current user's Internet settings in the registry.
#include <windows.h>

#include <string>

#include "update/LaProxy.h"
#include "win/WinRegistry.h"

namespace vx {

namespace {

// "ProxyEnable" is a number, as a DWORD or (written by some tools and older systems) as
// binary data holding the same bytes. Anything else cannot be read as a switch, so only
// "ProxyServer" counts then.
bool SwitchedOff(const TRegistry& Reg) {
  try {
    return !Reg.ReadBool(u"ProxyEnable");
  } catch (const Exception&) {
  }
  try {
    const std::string bytes = Reg.ReadBinary(u"ProxyEnable");
    return !bytes.empty() && bytes.find_first_not_of('\0') == std::string::npos;
  } catch (const Exception&) {
  }
  return false;
}

}  // namespace

bool DiscoverProxy(uint8_t& Kind, std::u16string& Host, int32_t& Port) {
  Kind = pkHttp;
  Host.clear();
  Port = 80;
  try {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings"))
      return false;
    const std::u16string server = reg.ReadString(u"ProxyServer");
    if (server.empty()) return false;
    // A proxy the user switched off would receive every request and fail it.
    if (reg.ValueExists(u"ProxyEnable") && SwitchedOff(reg)) return false;
    return ParseProxyServer(server, Kind, Host, Port);
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace vx
