// The peers of the standard controls, made by the factories RegisterWindowPeers installs:
// one for each control the standard classes list with a window (ui/controls/StdClasses.h),
// declared here and defined in that control's window source.
#pragma once

#include <windows.h>

#include <memory>

#include "ui/controls/ControlPeer.h"
#include "ui/controls/StdClasses.h"

namespace vx {

// Makes a peer and its window.
template <class T, class C>
std::unique_ptr<TControlPeer> MakeWindow(C& Control) {
  auto peer = std::make_unique<T>(Control);
  peer->Create();
  return peer;
}

#define VX_NO_WINDOW(T)
#define VX_DECLARE_WINDOW_FACTORY(T, Factory) \
  std::unique_ptr<TControlPeer> Factory(TControl& Control);
VX_STANDARD_CLASSES(VX_NO_WINDOW, VX_DECLARE_WINDOW_FACTORY)
#undef VX_DECLARE_WINDOW_FACTORY
#undef VX_NO_WINDOW

// Alt and a group box's mnemonic: the focus goes where Tab would enter the group. The
// dialog manager does not look inside our group windows for it.
bool FocusGroupByMnemonic(HWND Dialog, wchar_t Key);

}  // namespace vx
