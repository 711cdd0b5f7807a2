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
#include "ui/controls/Application.h"
#include "ui/controls/Control.h"
#include "ui/controls/Form.h"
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

// The window of this thread that a user would see in front: the first visible, enabled one
// from the top of the desktop's z-order (a modal dialog before the form it disables).
inline HWND FrontWindowOfThisThread() {
  const DWORD self = GetCurrentThreadId();
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
    if (GetWindowThreadProcessId(w, nullptr) == self && IsWindowVisible(w) && IsWindowEnabled(w))
      return w;
  return nullptr;
}

// The window that has the keyboard focus, where a user's typing goes. Test programs run
// side by side on one desktop, and a window another one shows takes the foreground: this
// thread is then left with no focus, or with the focus on a window outside its front form,
// where no form's dialog keys reach. The front form then gets the focus back on its active
// control (itself without one), as a user's click on the form would give it.
inline HWND KeyboardFocus() {
  HWND front = FrontWindowOfThisThread();
  const auto inFront = [front](HWND w) { return w && (w == front || IsChild(front, w)); };
  if (front && !inFront(GetFocus())) {
    SetActiveWindow(front);
    if (!inFront(GetFocus())) {
      auto* peer = TWinPeer::FromHandle(front);
      auto* form = peer ? dynamic_cast<TCustomForm*>(&peer->Control()) : nullptr;
      HWND control = form && form->ActiveControl() ? WindowOf(*form->ActiveControl()) : nullptr;
      SetFocus(inFront(control) ? control : front);
    }
  }
  return GetFocus();
}

// A key press as the keyboard would post it to the focused window.
inline void PressKey(WPARAM Key) {
  HWND focus = KeyboardFocus();
  PostMessageW(focus, WM_KEYDOWN, Key, 1);
  PostMessageW(focus, WM_KEYUP, Key, 0xC0000001);
}

}  // namespace vx::test
