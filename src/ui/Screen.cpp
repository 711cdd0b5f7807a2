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

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

}  // namespace vx
