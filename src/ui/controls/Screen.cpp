#include "ui/controls/Screen.h"

#include <algorithm>

#include "rtl/SysUtils.h"
#include "ui/controls/Form.h"

namespace vx {

namespace {

// The first open form of that name.
TComponent* FindOpenForm(std::u16string_view Name) {
  for (int i = 0; i < Screen().FormCount(); ++i) {
    TCustomForm* form = Screen().Forms(i);
    if (SameText(form->Name(), Name)) return form;
  }
  return nullptr;
}

}  // namespace

TScreen::TScreen() {
  SetGlobalComponentFinder(&FindOpenForm);
}

TScreen::~TScreen() {
  SetGlobalComponentFinder(nullptr);
}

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
