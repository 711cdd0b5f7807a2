// The window of a shell tree view: a tree view control filled with the shell's folders by
// TShellFolderTree, which the tree's notifications reach through this peer.
#include <windows.h>

#include <commctrl.h>

#include <memory>

#include "ui/controls/ShellTreeView.h"
#include "ui/win/ShellFolderTree.h"
#include "ui/win/WinPeer.h"
#include "ui/win/WindowPeers.h"

namespace vx {

namespace {

class TShellTreeViewWindow : public TWinPeer {
 public:
  explicit TShellTreeViewWindow(TShellTreeView& View) : TWinPeer(View), View_(View) {}
  ~TShellTreeViewWindow() override {
    // The tree reports its deleted items while the window goes; stop listening first.
    Folders_.reset();
  }

 protected:
  void CreateParams(TCreateParams& Params) override {
    TWinPeer::CreateParams(Params);
    Params.ClassName = u"SysTreeView32";
    Params.Style |= TVS_HASBUTTONS | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP;
    if (View_.ShowLines()) Params.Style |= TVS_HASLINES | TVS_LINESATROOT;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
  DWORD BiDiExStyle() const override {
    // A mirrored layout is the tree's own right-to-left form.
    return View_.UseRightToLeftReading() ? WS_EX_LAYOUTRTL : 0;
  }
  void ApplyBiDiMode() override { SetStyleBits(GWL_EXSTYLE, WS_EX_LAYOUTRTL, BiDiExStyle()); }
  void Created() override {
    ApplyIndent();
    // Filling selects the desktop, which the view hears about: keep the wanted path first.
    const std::u16string wanted = View_.Path();
    Folders_ = std::make_unique<TShellFolderTree>(Handle());
    Folders_->Fill();
    if (!wanted.empty()) Folders_->SelectPath(wanted);
    View_.SelectionChanged(Folders_->SelectedPath());
  }
  void ApplyChange(uint32_t What) override {
    if (What & ccStyle) {
      SetStyleBits(GWL_STYLE, TVS_HASLINES | TVS_LINESATROOT,
                   View_.ShowLines() ? TVS_HASLINES | TVS_LINESATROOT : 0);
      ApplyIndent();
    }
    if ((What & ccState) && Folders_) {
      Folders_->SelectPath(View_.PendingPath());
      View_.SelectionChanged(Folders_->SelectedPath());
      if (View_.OnChange) View_.OnChange(&View_);
    }
  }
  void SetDpi(int Dpi) override {
    TWinPeer::SetDpi(Dpi);
    ApplyIndent();
  }
  bool Reflect(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override {
    if (Message == WM_NOTIFY && Folders_) {
      const auto* header = reinterpret_cast<const NMHDR*>(LParam);
      if (Folders_->OnNotify(header, Result)) return true;
      if (header->code == TVN_SELCHANGEDW) {
        View_.SelectionChanged(Folders_->SelectedPath());
        if (View_.OnChange) View_.OnChange(&View_);
        Result = 0;
        return true;
      }
    }
    return TWinPeer::Reflect(Message, WParam, LParam, Result);
  }

 private:
  void ApplyIndent() {
    SendMessageW(Handle(), TVM_SETINDENT, static_cast<WPARAM>(Scale(View_.Indent())), 0);
  }

  TShellTreeView& View_;
  std::unique_ptr<TShellFolderTree> Folders_;
};

}  // namespace

std::unique_ptr<TControlPeer> MakeShellTreeViewWindow(TControl& Control) {
  return MakeWindow<TShellTreeViewWindow>(dynamic_cast<TShellTreeView&>(Control));
}

}  // namespace vx
