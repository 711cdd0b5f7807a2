// Helpers of the tests that drive real windows (under Wine's null or X11 driver): the
// window behind a control, and work queued for a modal loop to run.
#pragma once

#include <windows.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rtl/Exception.h"
#include "ui/Application.h"
#include "ui/Control.h"
#include "ui/Form.h"
#include "ui/win/WinPeer.h"

namespace vx::test {

inline HWND WindowOf(const TControl& Control) {
  auto* peer = dynamic_cast<TWinPeer*>(Control.Peer());
  return peer ? peer->Handle() : nullptr;
}

// Runs Step once the loop that is running now gets to it (a modal form's loop, say).
inline void Later(std::function<void()> Step) {
  struct TTimer {
    static void CALLBACK Fire(HWND, UINT, UINT_PTR Id, DWORD) {
      KillTimer(nullptr, Id);
      auto& steps = Steps();
      auto it = steps.find(Id);
      if (it == steps.end()) return;
      auto step = std::move(it->second);
      steps.erase(it);
      try {
        step();
      } catch (const std::exception& e) {
        Application().HandleException(e);
      }
    }
    static std::map<UINT_PTR, std::function<void()>>& Steps() {
      static std::map<UINT_PTR, std::function<void()>> steps;
      return steps;
    }
  };
  const UINT_PTR id = SetTimer(nullptr, 0, 1, &TTimer::Fire);
  TTimer::Steps()[id] = std::move(Step);
}

// A key press as the keyboard would post it to the focused window.
inline void PressKey(WPARAM Key) {
  HWND focus = GetFocus();
  PostMessageW(focus, WM_KEYDOWN, Key, 1);
  PostMessageW(focus, WM_KEYUP, Key, 0xC0000001);
}

}  // namespace vx::test
