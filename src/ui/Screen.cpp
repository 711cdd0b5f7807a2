#include "ui/Screen.h"

#include <algorithm>

namespace vx {

void TScreen::RemoveForm(TCustomForm* Form) {
  Forms_.erase(std::remove(Forms_.begin(), Forms_.end(), Form), Forms_.end());
}

void TScreen::RemoveDataModule(TDataModule* Module) {
  DataModules_.erase(std::remove(DataModules_.begin(), DataModules_.end(), Module),
                     DataModules_.end());
}

void TScreen::SetCursor(TCursor Value) {
  if (Value == Cursor_) return;
  Cursor_ = Value;
  if (OnCursorChange) OnCursorChange(Value);
}

int DialogSpacing() {
  return Screen().PixelsPerInch() * 8 / 96;
}

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

}  // namespace vx
