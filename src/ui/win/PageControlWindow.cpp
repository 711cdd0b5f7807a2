// The windows of a page control and its pages. While every page hides its tab (as the
// wizard's do) the control is a plain container; otherwise it is the system's tab
// control. Pages are containers placed over the control's display area; changing the
// page shows the new one and hides the old one with drawing held back, so nothing
// flickers.
#include <windows.h>

#include <commctrl.h>

#include "ui/controls/PageControl.h"
#include "ui/win/WinPeer.h"
#include "ui/win/WindowPeers.h"
#include "win/WinString.h"

namespace vx {

namespace {

bool AnyTabVisible(const TPageControl& Pages) {
  for (int i = 0; i < Pages.PageCount(); ++i)
    if (Pages.Pages(i)->TabVisible()) return true;
  return false;
}

class TPageControlWindow : public TWinPeer {
 public:
  explicit TPageControlWindow(TPageControl& Pages) : TWinPeer(Pages), Pages_(Pages) {}

  // The area the pages cover, in this window's client coordinates.
  RECT DisplayRect() const {
    RECT r;
    GetClientRect(Handle(), &r);
    if (Tabs_) TabCtrl_AdjustRect(Handle(), FALSE, &r);
    return r;
  }

 protected:
  void CreateParams(TCreateParams& Params) override {
    TWinPeer::CreateParams(Params);
    Tabs_ = AnyTabVisible(Pages_);
    if (Tabs_) {
      Params.ClassName = u"SysTabControl32";
      Params.Style |= WS_CLIPCHILDREN;
    } else {
      Params.ClassName = kContainerClassName;
      Params.OwnClass = true;
      Params.Style |= WS_CLIPCHILDREN;
      Params.Style &= ~static_cast<DWORD>(WS_TABSTOP);  // nothing to focus but the pages
    }
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  void Created() override { FillTabs(); }
  void ApplyChange(uint32_t What) override {
    if (What & ccItems) FillTabs();
    if (What & ccState) ShowActivePage();
    if (What & ccBounds) PlacePages();
  }
  bool Reflect(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override {
    if (Message == WM_NOTIFY && reinterpret_cast<NMHDR*>(LParam)->code == TCN_SELCHANGE) {
      const int tab = TabCtrl_GetCurSel(Handle());
      if (tab >= 0 && tab < static_cast<int>(TabPages_.size())) {
        Pages_.SetActivePage(TabPages_[static_cast<size_t>(tab)]);
        if (Pages_.OnChange) Pages_.OnChange(&Pages_);
      }
      Result = 0;
      return true;
    }
    return TWinPeer::Reflect(Message, WParam, LParam, Result);
  }

 private:
  void FillTabs() {
    TabPages_.clear();
    if (!Tabs_) return;
    TabCtrl_DeleteAllItems(Handle());
    for (int i = 0; i < Pages_.PageCount(); ++i) {
      TTabSheet* page = Pages_.Pages(i);
      if (!page->TabVisible()) continue;
      std::u16string caption = page->Text();
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = AsWide(caption.data());
      SendMessageW(Handle(), TCM_INSERTITEMW, TabPages_.size(), reinterpret_cast<LPARAM>(&item));
      TabPages_.push_back(page);
    }
    ShowActivePage();
  }

  void PlacePages() {
    for (int i = 0; i < Pages_.PageCount(); ++i)
      if (auto* peer = dynamic_cast<TWinPeer*>(Pages_.Pages(i)->Peer())) peer->Changed(ccBounds);
  }

  void ShowActivePage() {
    TTabSheet* active = Pages_.ActivePage();
    for (size_t i = 0; i < TabPages_.size(); ++i)
      if (TabPages_[i] == active) TabCtrl_SetCurSel(Handle(), static_cast<int>(i));
    // Hold drawing back while the pages change places, then draw once.
    SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    if (active)
      if (auto* peer = dynamic_cast<TWinPeer*>(active->Peer()))
        ShowWindow(peer->Handle(), SW_SHOWNA);
    for (int i = 0; i < Pages_.PageCount(); ++i) {
      TTabSheet* page = Pages_.Pages(i);
      if (page == active) continue;
      if (auto* peer = dynamic_cast<TWinPeer*>(page->Peer())) {
        // The focus must not stay on a hidden page.
        if (IsChild(peer->Handle(), GetFocus())) SetFocus();
        ShowWindow(peer->Handle(), SW_HIDE);
      }
    }
    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    RedrawWindow(Handle(), nullptr, nullptr,
                 RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
  }

  TPageControl& Pages_;
  bool Tabs_ = false;
  std::vector<TTabSheet*> TabPages_;
};

class TTabSheetWindow : public TWinPeer {
 public:
  explicit TTabSheetWindow(TTabSheet& Page) : TWinPeer(Page), Page_(Page) {}

 protected:
  void CreateParams(TCreateParams& Params) override {
    TWinPeer::CreateParams(Params);
    Params.ClassName = kContainerClassName;
    Params.OwnClass = true;
    Params.Style |= WS_CLIPCHILDREN;
    Params.Style &= ~static_cast<DWORD>(WS_TABSTOP);
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  RECT BoundsRect() const override {
    if (auto* pages = dynamic_cast<TPageControlWindow*>(ParentPeer())) return pages->DisplayRect();
    return TWinPeer::BoundsRect();
  }

 private:
  TTabSheet& Page_;
};

}  // namespace

std::unique_ptr<TControlPeer> MakePageControlWindow(TControl& Control) {
  return MakeWindow<TPageControlWindow>(dynamic_cast<TPageControl&>(Control));
}

std::unique_ptr<TControlPeer> MakeTabSheetWindow(TControl& Control) {
  return MakeWindow<TTabSheetWindow>(dynamic_cast<TTabSheet&>(Control));
}

}  // namespace vx
