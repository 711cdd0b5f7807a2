// The window of a combo box: the system's COMBOBOX in the model's style, showing the
// model's items in the model's order. The window is as tall as the closed box and its open
// list together: the list shows DropDownCount items of the font's height at any DPI.
// Picking an item is TComboBox::Pick, typing in the edit field TComboBox::Change. Right to
// left the window is mirrored (the button at the left, the text at the right), which Wine
// draws as Windows does.
#include <windows.h>

#include <commctrl.h>

#include "ui/controls/ListBox.h"
#include "ui/win/WinPeer.h"
#include "ui/win/WindowPeers.h"
#include "win/WinString.h"

namespace vx {

namespace {

class TComboBoxWindow : public TWinPeer {
 public:
  explicit TComboBoxWindow(TComboBox& Combo) : TWinPeer(Combo), Combo_(Combo) {}

  void Changed(uint32_t What) override {
    // A drop-down list shows its selected item; it has no text of its own to set. What the
    // user is typing is in the window already: setting it again would move the caret.
    if (CreatedStyle_ == csDropDownList || Typing_) What &= ~static_cast<uint32_t>(ccText);
    if (Typing_) What &= ~static_cast<uint32_t>(ccState);
    TWinPeer::Changed(What);
  }

 protected:
  void CreateParams(TCreateParams& Params) override {
    TWinPeer::CreateParams(Params);
    CreatedStyle_ = Combo_.Style();
    Params.ClassName = u"COMBOBOX";
    Params.Style |= WS_VSCROLL;
    switch (CreatedStyle_) {
      case csDropDown:
        Params.Style |= CBS_DROPDOWN | CBS_AUTOHSCROLL;
        break;
      case csSimple:
        Params.Style |= CBS_SIMPLE | CBS_AUTOHSCROLL | CBS_NOINTEGRALHEIGHT;
        break;
      case csDropDownList:
        Params.Style |= CBS_DROPDOWNLIST;
        break;
    }
  }
  DWORD BiDiExStyle() const override {
    return Combo_.UseRightToLeftReading() ? WS_EX_LAYOUTRTL : 0;
  }
  void ApplyBiDiMode() override {
    // The parts of a combo box are made with it: they follow a new direction only when it is
    // made again.
    if (((GetWindowLongPtrW(Handle(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0) !=
        Combo_.UseRightToLeftReading())
      RecreateWindow();
  }
  void Created() override {
    FillItems();
    ApplyBounds();
  }
  RECT BoundsRect() const override {
    RECT r = TWinPeer::BoundsRect();
    if (Combo_.Style() != csSimple) r.bottom += ListHeight();
    return r;
  }
  void ApplyChange(uint32_t What) override {
    if (What & ccStyle && Combo_.Style() != CreatedStyle_) {
      RecreateWindow();  // the system reads a combo box's style only when it is made
      return;
    }
    if (What & ccItems)
      FillItems();
    else if (What & ccState)
      ShowItemIndex();
    if (What & (ccBounds | ccFont)) {
      SendMessageW(Handle(), CB_SETMINVISIBLE, static_cast<WPARAM>(Combo_.DropDownCount()), 0);
      ApplyBounds();
    }
  }
  bool Reflect(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override {
    if (Message == WM_COMMAND) {
      switch (HIWORD(WParam)) {
        case CBN_SELCHANGE:
          Combo_.Pick(static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0)));
          Result = 0;
          return true;
        case CBN_EDITCHANGE: {
          const int length = GetWindowTextLengthW(Handle());
          std::u16string text(static_cast<size_t>(length) + 1, u'\0');
          text.resize(
              static_cast<size_t>(GetWindowTextW(Handle(), AsWide(text.data()), length + 1)));
          Typing_ = true;
          struct TReset {
            bool& Flag;
            ~TReset() { Flag = false; }
          } reset{Typing_};
          Combo_.Change(std::move(text));
          Result = 0;
          return true;
        }
        default:
          break;
      }
    }
    return TWinPeer::Reflect(Message, WParam, LParam, Result);
  }

 private:
  void FillItems() {
    const TStringList& items = *Combo_.Items();
    SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < items.Count(); ++i)
      SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AsWide(items.Strings(i))));
    SendMessageW(Handle(), CB_SETMINVISIBLE, static_cast<WPARAM>(Combo_.DropDownCount()), 0);
    ShowItemIndex();
    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Handle(), nullptr, TRUE);
  }

  void ShowItemIndex() {
    SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(Combo_.ItemIndex()), 0);
    // An editable box keeps the model's text when no item is selected.
    if (Combo_.ItemIndex() < 0 && CreatedStyle_ != csDropDownList)
      SetWindowTextW(Handle(), AsWide(Combo_.Text()));
  }

  // The open list: DropDownCount items and its border. Before the window exists, the
  // font's height stands in for the item height.
  int ListHeight() const {
    int item = 0;
    if (Handle()) item = static_cast<int>(SendMessageW(Handle(), CB_GETITEMHEIGHT, 0, 0));
    if (item <= 0) item = Scale(std::abs(Combo_.EffectiveFont().Height()) + 4);
    return item * Combo_.DropDownCount() + Scale(2);
  }

  TComboBox& Combo_;
  TComboBoxStyle CreatedStyle_ = csDropDown;
  bool Typing_ = false;
};

}  // namespace

std::unique_ptr<TControlPeer> MakeComboBoxWindow(TControl& Control) {
  return MakeWindow<TComboBoxWindow>(dynamic_cast<TComboBox&>(Control));
}

}  // namespace vx
