#include "ui/win/WindowPeers.h"

#include "ui/win/WinPeer.h"

namespace vx {

void RegisterWindowPeers() {
#define VX_NO_WINDOW(T)
#define VX_REGISTER_WINDOW_FACTORY(T, Factory) \
  RegisterPeerFactory(StaticClassInfoOf<T>(), &Factory);
  VX_STANDARD_CLASSES(VX_NO_WINDOW, VX_REGISTER_WINDOW_FACTORY)
#undef VX_REGISTER_WINDOW_FACTORY
#undef VX_NO_WINDOW
}

}  // namespace vx
