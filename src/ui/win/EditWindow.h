// The window of a single-line edit box; TLaFileEdit builds on it.
#pragma once

#include "ui/controls/Edit.h"
#include "ui/win/WinPeer.h"

namespace vx {

class TEditWindow : public TWinPeer {
 public:
  explicit TEditWindow(TEdit& Edit) : TWinPeer(Edit), Edit_(Edit) {}

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Created() override;
  void ApplyChange(uint32_t What) override;
  // An edit box reads its alignment only when it is made: a new reading order makes the
  // window again.
  void ApplyBiDiMode() override;
  bool Reflect(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override;

 private:
  void ApplyStyle();
  TEdit& Edit_;
};

}  // namespace vx
