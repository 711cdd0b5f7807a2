// The window of a progress bar: the system's progress control over the full 32-bit range.
// Right to left it fills from the right.
#include <windows.h>

#include <commctrl.h>

#include "ui/controls/ProgressBar.h"
#include "ui/win/WinPeer.h"
#include "ui/win/WindowPeers.h"
#include "win/WinString.h"

namespace vx {

namespace {

class TProgressBarWindow : public TWinPeer {
 public:
  explicit TProgressBarWindow(TProgressBar& Bar) : TWinPeer(Bar), Bar_(Bar) {}

 protected:
  void CreateParams(TCreateParams& Params) override {
    TWinPeer::CreateParams(Params);
    Params.ClassName = FromWide(PROGRESS_CLASSW);
    if (Bar_.Smooth()) Params.Style |= PBS_SMOOTH;
  }
  DWORD BiDiExStyle() const override { return Bar_.UseRightToLeftReading() ? WS_EX_LAYOUTRTL : 0; }
  void ApplyBiDiMode() override { SetStyleBits(GWL_EXSTYLE, WS_EX_LAYOUTRTL, BiDiExStyle()); }
  void Created() override { ApplyChange(ccState); }
  void ApplyChange(uint32_t What) override {
    if (What & ccStyle) SetStyleBits(GWL_STYLE, PBS_SMOOTH, Bar_.Smooth() ? PBS_SMOOTH : 0);
    if (What & ccState) {
      // The 16-bit range messages would cut positions above 65535.
      SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(Bar_.Min()),
                   static_cast<LPARAM>(Bar_.Max()));
      SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(Bar_.Position()), 0);
    }
  }

 private:
  TProgressBar& Bar_;
};

}  // namespace

std::unique_ptr<TControlPeer> MakeProgressBarWindow(TControl& Control) {
  return MakeWindow<TProgressBarWindow>(dynamic_cast<TProgressBar&>(Control));
}

}  // namespace vx
