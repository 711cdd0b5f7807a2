// The peers of the standard controls, made by the factories RegisterWindowPeers installs.
#pragma once

#include <windows.h>

#include <memory>

#include "ui/controls/ControlPeer.h"

namespace vx {

// Makes a peer and its window.
template <class T, class C>
std::unique_ptr<TControlPeer> MakeWindow(C& Control) {
  auto peer = std::make_unique<T>(Control);
  peer->Create();
  return peer;
}

std::unique_ptr<TControlPeer> MakeFormWindow(TControl& Control);
std::unique_ptr<TControlPeer> MakeButtonWindow(TControl& Control);
std::unique_ptr<TControlPeer> MakeLabelWindow(TControl& Control);
std::unique_ptr<TControlPeer> MakeEditWindow(TControl& Control);
std::unique_ptr<TControlPeer> MakeCheckBoxWindow(TControl& Control);
std::unique_ptr<TControlPeer> MakePageControlWindow(TControl& Control);
std::unique_ptr<TControlPeer> MakeTabSheetWindow(TControl& Control);
std::unique_ptr<TControlPeer> MakeShellTreeViewWindow(TControl& Control);
std::unique_ptr<TControlPeer> MakeImageWindow(TControl& Control);
std::unique_ptr<TControlPeer> MakeBevelWindow(TControl& Control);
std::unique_ptr<TControlPeer> MakeListBoxWindow(TControl& Control);
std::unique_ptr<TControlPeer> MakeCheckListBoxWindow(TControl& Control);
std::unique_ptr<TControlPeer> MakeComboBoxWindow(TControl& Control);
std::unique_ptr<TControlPeer> MakeMemoWindow(TControl& Control);
std::unique_ptr<TControlPeer> MakeGroupBoxWindow(TControl& Control);
std::unique_ptr<TControlPeer> MakeGroupButtonWindow(TControl& Control);
std::unique_ptr<TControlPeer> MakeProgressBarWindow(TControl& Control);

// Alt and a group box's mnemonic: the focus goes where Tab would enter the group. The
// dialog manager does not look inside our group windows for it.
bool FocusGroupByMnemonic(HWND Dialog, wchar_t Key);

}  // namespace vx
