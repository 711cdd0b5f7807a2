#include "ui/controls/Application.h"

namespace vx {

TApplication& Application() {
  static TApplication application;
  return application;
}

void TApplication::SetHint(std::u16string Value) {
  if (Value == Hint_) return;
  Hint_ = std::move(Value);
  if (OnHint) OnHint(nullptr);
}

}  // namespace vx
