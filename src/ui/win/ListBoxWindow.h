// The window of a list box; the check list box builds on it.
#pragma once

#include "ui/controls/ListBox.h"
#include "ui/win/WinPeer.h"

namespace vx {

class TListBoxWindow : public TWinPeer {
 public:
  explicit TListBoxWindow(TListBox& List) : TWinPeer(List), List_(List) {}

 protected:
  void CreateParams(TCreateParams& Params) override;
  DWORD BiDiExStyle() const override;
  void ApplyBiDiMode() override;
  void Created() override;
  void ApplyChange(uint32_t What) override;
  bool Reflect(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override;

 private:
  void FillItems();
  void ShowItemIndex();
  TListBox& List_;
};

}  // namespace vx
