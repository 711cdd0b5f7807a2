// Proxy discovery from the current user's Internet settings in the registry.
#include <windows.h>

#include "update/LaProxy.h"
#include "win/WinRegistry.h"

namespace vx {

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
    if (reg.ValueExists(u"ProxyEnable")) {
      try {
        if (!reg.ReadBool(u"ProxyEnable")) return false;
      } catch (const Exception&) {
        // Not a number: the switch cannot be read, so only "ProxyServer" counts.
      }
    }
    return ParseProxyServer(server, Kind, Host, Port);
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace vx
