// TApplication: the process's message loop and what belongs to the program as a whole —
// the main form, the modal loops of forms, the hint of the control under the mouse, the
// reading order forms follow, and the error display for exceptions that reach the loop.
//
// The loop itself is the window system's: ui/win/ApplicationWin.cpp runs it; a build
// without a window system has no loop (Run raises) and reports exceptions on the error
// stream (ApplicationPosix.cpp).
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "ui/controls/Control.h"

namespace vx {

class TCustomForm;

class TApplication {
 public:
  TApplication() = default;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Prepares the window system (common controls, window classes, the screen's DPI);
  // called before the first window is made. Idempotent.
  void Initialize();

  // The form whose closing ends the program (not owned).
  TCustomForm* MainForm() const { return MainForm_; }
  void SetMainForm(TCustomForm* Form) { MainForm_ = Form; }

  // Shows the main form and runs the loop until Terminate (closing the main form calls
  // it). Raises EInvalidOperation without a window system.
  void Run();
  // Ends the loop (posts the quit message); every modal loop ends too.
  void Terminate();
  bool Terminated() const { return Terminated_; }
  // Dispatches the messages waiting now.
  void ProcessMessages();
  // Waits for one message and dispatches it; false when the quit message came (it is
  // posted again for the loop that owns it).
  bool HandleMessage();

  // The error display for an exception that reached the loop: OnException when assigned,
  // else an error box with the message. The loop goes on.
  void HandleException(const std::exception& E) noexcept;
  std::function<void(const std::exception&)> OnException;

  // The hint of the control under the mouse; OnHint is raised when it changes.
  const std::u16string& Hint() const { return Hint_; }
  void SetHint(std::u16string Value);
  std::function<void(TObject* Sender)> OnHint;
  bool ShowHint() const { return ShowHint_; }
  void SetShowHint(bool Value) { ShowHint_ = Value; }

  // The reading order of forms that follow the application.
  TBiDiMode BiDiMode() const { return ApplicationBiDiMode(); }
  void SetBiDiMode(TBiDiMode Value) { SetApplicationBiDiMode(Value); }

  // The title of message boxes.
  const std::u16string& Title() const { return Title_; }
  void SetTitle(std::u16string Value) { Title_ = std::move(Value); }

 private:
  TCustomForm* MainForm_ = nullptr;
  bool Initialized_ = false;
  bool Terminated_ = false;
  std::u16string Hint_;
  bool ShowHint_ = true;
  std::u16string Title_;
};

// The process-wide application (user-interface thread only).
TApplication& Application();

}  // namespace vx
