// TScreen: the open forms and data modules of the process, in the order they were
// created. The translator walks these lists when the language changes.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "ui/controls/Graphics.h"

namespace vx {

class TCustomForm;
class TDataModule;

class TScreen {
 public:
  // While it lives, form streams may name the components of its open forms
  // (FindGlobalComponent).
  TScreen();
  ~TScreen();
  TScreen(const TScreen&) = delete;
  TScreen& operator=(const TScreen&) = delete;

  int FormCount() const { return static_cast<int>(Forms_.size()); }
  TCustomForm* Forms(int Index) const { return Forms_.at(static_cast<size_t>(Index)); }
  int DataModuleCount() const { return static_cast<int>(DataModules_.size()); }
  TDataModule* DataModules(int Index) const { return DataModules_.at(static_cast<size_t>(Index)); }

  // Dots per inch of the screen the program started on (96 until the window system says
  // otherwise). Form positions and sizes are authored at 96 and scaled by this.
  int PixelsPerInch() const { return PixelsPerInch_; }
  void SetPixelsPerInch(int Value) { PixelsPerInch_ = Value; }

  // The cursor shown over every window of the program; crDefault lets each control show
  // its own. Use TBusyCursor for the hourglass.
  TCursor Cursor() const { return Cursor_; }
  void SetCursor(TCursor Value);
  // Set by the window system to show a cursor change at once.
  std::function<void(TCursor)> OnCursorChange;

  // Called by the forms and data modules themselves.
  void AddForm(TCustomForm* Form) { Forms_.push_back(Form); }
  void RemoveForm(TCustomForm* Form);
  void AddDataModule(TDataModule* Module) { DataModules_.push_back(Module); }
  void RemoveDataModule(TDataModule* Module);

 private:
  std::vector<TCustomForm*> Forms_;
  std::vector<TDataModule*> DataModules_;
  int PixelsPerInch_ = 96;
  TCursor Cursor_ = crDefault;
};

// The process-wide screen (user-interface thread only).
TScreen& Screen();

// 8 pixels at 96 DPI, scaled to the screen: the spacing of dialog layouts made at run time.
int DialogSpacing();

// Shows Cursor over the application's windows while it lives and puts back the cursor it
// found, so that nested scopes end with the cursor of the outermost one.
class TScreenCursor {
 public:
  explicit TScreenCursor(TCursor Cursor) : Saved_(Screen().Cursor()) {
    Screen().SetCursor(Cursor);
  }
  ~TScreenCursor() { Screen().SetCursor(Saved_); }
  TScreenCursor(const TScreenCursor&) = delete;
  TScreenCursor& operator=(const TScreenCursor&) = delete;

 private:
  TCursor Saved_;
};

// The hourglass while something runs.
class TBusyCursor : public TScreenCursor {
 public:
  TBusyCursor() : TScreenCursor(crHourGlass) {}
};

}  // namespace vx
