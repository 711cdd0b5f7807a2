// The window of a bevel: an owner-drawn static control that draws a sunken or raised edge
// and lets every click through to what lies under it.
#include "ui/controls/Bevel.h"
#include "ui/win/WinPeer.h"
#include "ui/win/WindowPeers.h"

namespace vx {

namespace {

class TBevelWindow : public TWinPeer {
 public:
  explicit TBevelWindow(TBevel& Bevel) : TWinPeer(Bevel), Bevel_(Bevel) {}

 protected:
  void CreateParams(TCreateParams& Params) override {
    TWinPeer::CreateParams(Params);
    Params.ClassName = u"STATIC";
    Params.Style |= SS_OWNERDRAW;
  }
  DWORD BiDiExStyle() const override { return 0; }
  void ApplyBiDiMode() override { Invalidate(); }
  void ApplyChange(uint32_t What) override {
    if (What & ccStyle) Invalidate();
  }
  bool Reflect(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override {
    if (Message == WM_DRAWITEM) {
      Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(LParam));
      Result = TRUE;
      return true;
    }
    return TWinPeer::Reflect(Message, WParam, LParam, Result);
  }

 private:
  void Draw(const DRAWITEMSTRUCT& Item) {
    RECT r = Item.rcItem;
    TWinPeer* parent = ParentPeer();
    FillRect(Item.hDC, &r, parent ? parent->BackgroundBrush() : GetSysColorBrush(COLOR_BTNFACE));
    const bool lowered = Bevel_.Style() == bsLowered;
    // A line is an etched groove (or ridge): two one-pixel edges side by side.
    const UINT line = lowered ? EDGE_ETCHED : EDGE_BUMP;
    switch (Bevel_.DrawShape()) {
      case bsBox:
        DrawEdge(Item.hDC, &r, lowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        break;
      case bsFrame:
        DrawEdge(Item.hDC, &r, line, BF_RECT);
        break;
      case bsTopLine:
        DrawEdge(Item.hDC, &r, line, BF_TOP);
        break;
      case bsBottomLine:
        DrawEdge(Item.hDC, &r, line, BF_BOTTOM);
        break;
      case bsLeftLine:
        DrawEdge(Item.hDC, &r, line, BF_LEFT);
        break;
      case bsRightLine:
        DrawEdge(Item.hDC, &r, line, BF_RIGHT);
        break;
      case bsSpacer:
        break;
    }
  }

  TBevel& Bevel_;
};

}  // namespace

std::unique_ptr<TControlPeer> MakeBevelWindow(TControl& Control) {
  return MakeWindow<TBevelWindow>(dynamic_cast<TBevel&>(Control));
}

}  // namespace vx
