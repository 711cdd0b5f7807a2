// Without a window system there is no loop: forms live as models only.
#include <iostream>

#include "rtl/SysUtils.h"
#include "ui/controls/Application.h"

namespace vx {

void TApplication::Initialize() {
  Initialized_ = true;
}

void TApplication::Run() {
  throw EInvalidOperation(u"There is no window system to run the application on");
}

void TApplication::Terminate() {
  Terminated_ = true;
}

void TApplication::ProcessMessages() {}

bool TApplication::HandleMessage() {
  return !Terminated_;
}

void TApplication::HandleException(const std::exception& E) noexcept {
  try {
    if (OnException) {
      OnException(E);
      return;
    }
    std::cerr << E.what() << "\n";
  } catch (...) {
  }
}

}  // namespace vx
