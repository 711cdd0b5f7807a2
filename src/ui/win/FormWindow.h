// The window of a form: a top-level window of our dialog class (the system's dialog
// manager gives it Tab, arrow keys, mnemonics, Enter and Escape through IsDialogMessage),
// sized from the form's client size at its DPI, placed by its Position rule when first
// shown, and running the modal loop of ShowModal.
#pragma once

#include "ui/controls/Form.h"
#include "ui/win/WinPeer.h"
#include "win/WinHandle.h"

namespace vx {

class TFormWindow : public TWinPeer, public TFormPeer {
 public:
  explicit TFormWindow(TCustomForm& Form) : TWinPeer(Form), Form_(Form) {}

  TCustomForm& Form() const { return Form_; }

  int ShowModal() override;
  void BringToFront() override;
  void SetDrawing(bool Enabled) override;

  // The id of the form's default button for the dialog manager (DM_GETDEFID).
  void UpdateDefaultButton();
  // Shows Control's hint as a tooltip over its window (or stops showing it).
  void UpdateHint(TWinPeer& Control);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Created() override;
  bool HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override;
  void ApplyChange(uint32_t What) override;
  void ApplyBounds() override;
  RECT BoundsRect() const override;
  HWND ParentHandle() const override;
  DWORD BiDiExStyle() const override;

 private:
  void Place();
  void ShowWindowNow(bool Visible);
  RECT WindowRectFor(int Dpi) const;

  TCustomForm& Form_;
  bool Placed_ = false;
  bool DrawingOff_ = false;
  TOwnedWindow Tips_;
};

}  // namespace vx
