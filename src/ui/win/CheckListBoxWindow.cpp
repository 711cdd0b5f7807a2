// The window of a check list box: an owner-drawn LISTBOX drawing a check box before each
// item's text (after it, right to left), disabled items in grey; the text after a tab is a
// column at the item's other end. Space on the item with the caret, or a click on a check
// box, is TCheckListBox::ClickCheck.
#include <windowsx.h>

#include <algorithm>

#include "ui/controls/CheckListBox.h"
#include "ui/win/ListBoxWindow.h"
#include "ui/win/WindowPeers.h"
#include "win/WinString.h"

namespace vx {

namespace {

// The check box's side and the gaps around it, in 96-DPI units.
constexpr int kCheckSize = 13;
constexpr int kCheckMargin = 2;
constexpr int kTextGap = 4;
// Between a column after a tab and the item's far edge.
constexpr int kColumnMargin = 2;

class TCheckListBoxWindow : public TListBoxWindow {
 public:
  explicit TCheckListBoxWindow(TCheckListBox& List) : TListBoxWindow(List), List_(List) {}

 protected:
  void CreateParams(TCreateParams& Params) override {
    TListBoxWindow::CreateParams(Params);
    Params.Style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
  }
  // Not mirrored: the items are drawn here, check box and text where the reading starts.
  DWORD BiDiExStyle() const override { return TWinPeer::BiDiExStyle(); }
  void ApplyBiDiMode() override {
    TWinPeer::ApplyBiDiMode();
    Invalidate();
  }
  void ApplyFont() override {
    TListBoxWindow::ApplyFont();
    if (Handle()) SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, ItemHeight());
  }
  bool HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override {
    switch (Message) {
      case WM_KEYDOWN:
        if (WParam != VK_SPACE) break;
        ClickCheck(static_cast<int>(SendMessageW(Handle(), LB_GETCARETINDEX, 0, 0)));
        Result = 0;
        return true;
      case WM_CHAR:
        // Space checks; it must not also search the items.
        if (WParam != u' ') break;
        Result = 0;
        return true;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: {
        // The list selects the item (and takes the focus) first.
        Result = CallDefault(Message, WParam, LParam);
        const POINT at{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
        const int index = ItemAt(at);
        if (index >= 0) {
          const RECT box = CheckRect(ItemRect(index));
          if (PtInRect(&box, at)) ClickCheck(index);
        }
        return true;
      }
      default:
        break;
    }
    return TListBoxWindow::HandleMessage(Message, WParam, LParam, Result);
  }
  bool Reflect(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override {
    if (Message == WM_MEASUREITEM) {
      reinterpret_cast<MEASUREITEMSTRUCT*>(LParam)->itemHeight = static_cast<UINT>(ItemHeight());
      Result = TRUE;
      return true;
    }
    if (Message == WM_DRAWITEM) {
      DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(LParam));
      Result = TRUE;
      return true;
    }
    return TListBoxWindow::Reflect(Message, WParam, LParam, Result);
  }

 private:
  // The model repaints the list when the check changes.
  void ClickCheck(int Index) { List_.ClickCheck(Index); }

  // A line of the font, or the check box when that is taller, and a little air.
  int ItemHeight() const {
    TWindowDC dc(nullptr);
    TSelectObject font(dc.Get(), FontHandle() ? static_cast<HGDIOBJ>(FontHandle())
                                              : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.Get(), &metrics);
    return std::max<int>(metrics.tmHeight, Scale(kCheckSize)) + Scale(2);
  }

  int ItemAt(POINT At) const {
    const auto hit =
        static_cast<DWORD>(SendMessageW(Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(At.x, At.y)));
    return HIWORD(hit) ? -1 : LOWORD(hit);
  }

  RECT ItemRect(int Index) const {
    RECT r{};
    SendMessageW(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(Index),
                 reinterpret_cast<LPARAM>(&r));
    return r;
  }

  // The check box of the item in Item: at the start of the reading direction.
  RECT CheckRect(const RECT& Item) const {
    const int size = Scale(kCheckSize);
    RECT box;
    box.top = Item.top + (Item.bottom - Item.top - size) / 2;
    box.bottom = box.top + size;
    if (List_.UseRightToLeftReading()) {
      box.right = Item.right - Scale(kCheckMargin);
      box.left = box.right - size;
    } else {
      box.left = Item.left + Scale(kCheckMargin);
      box.right = box.left + size;
    }
    return box;
  }

  void DrawItem(const DRAWITEMSTRUCT& Item) {
    HDC dc = Item.hDC;
    const RECT& area = Item.rcItem;
    const int index = static_cast<int>(Item.itemID);
    if (index < 0 || index >= List_.Items()->Count()) {
      // An empty list with the focus shows only the focus rectangle.
      if (Item.itemState & ODS_FOCUS) DrawFocusRect(dc, &area);
      return;
    }
    const bool selected = (Item.itemState & ODS_SELECTED) != 0;
    const bool enabled = List_.Enabled() && List_.ItemEnabled(index);
    const bool rtl = List_.UseRightToLeftReading();
    FillRect(dc, &area, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : BackgroundBrush());

    RECT box = CheckRect(area);
    UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
    if (List_.Checked(index)) state |= DFCS_CHECKED;
    if (!enabled) state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &box, DFC_BUTTON, state);

    RECT text = area;
    if (rtl)
      text.right = box.left - Scale(kTextGap);
    else
      text.left = box.right + Scale(kTextGap);
    TSelectObject font(
        dc, FontHandle() ? static_cast<HGDIOBJ>(FontHandle()) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, !enabled   ? GetSysColor(COLOR_GRAYTEXT)
                     : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                : ColorRef(List_.EffectiveFont().Color()));
    const std::u16string& item = List_.Items()->Strings(index);
    const size_t tab = item.find(u'\t');
    const std::u16string caption = item.substr(0, tab);
    if (tab != std::u16string::npos) {
      // The text after a tab is a column at the end of the item (a size, say); the caption
      // before it gives way.
      const std::u16string column = item.substr(tab + 1);
      RECT end = area;
      if (rtl)
        end.left += Scale(kColumnMargin);
      else
        end.right -= Scale(kColumnMargin);
      RECT measured{};
      DrawTextW(dc, AsWide(column), static_cast<int>(column.size()), &measured,
                DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
      DrawTextW(
          dc, AsWide(column), static_cast<int>(column.size()), &end,
          DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (rtl ? DT_LEFT | DT_RTLREADING : DT_RIGHT));
      const int width = measured.right - measured.left + Scale(kTextGap);
      if (rtl)
        text.left = std::max<LONG>(text.left, end.left + width);
      else
        text.right = std::min<LONG>(text.right, end.right - width);
    }
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    format |= rtl ? DT_RIGHT | DT_RTLREADING : DT_LEFT;
    DrawTextW(dc, AsWide(caption), static_cast<int>(caption.size()), &text, format);

    if ((Item.itemState & ODS_FOCUS) && !(Item.itemState & ODS_NOFOCUSRECT))
      DrawFocusRect(dc, &area);
  }

  TCheckListBox& List_;
};

}  // namespace

std::unique_ptr<TControlPeer> MakeCheckListBoxWindow(TControl& Control) {
  return MakeWindow<TCheckListBoxWindow>(dynamic_cast<TCheckListBox&>(Control));
}

}  // namespace vx
