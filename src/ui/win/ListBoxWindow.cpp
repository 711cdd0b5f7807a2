// The window of a list box: the system's LISTBOX showing the model's items in the model's
// order (the model sorts them), one selected. The user's selection is TListBox::Select.
// Right to left the window is mirrored: Wine's list box ignores WS_EX_RIGHT, a mirrored one
// shows its items at the right and its scroll bar at the left everywhere.
#include "ui/win/ListBoxWindow.h"

#include "ui/win/WindowPeers.h"
#include "win/WinString.h"

namespace vx {

void TListBoxWindow::CreateParams(TCreateParams& Params) {
  TWinPeer::CreateParams(Params);
  Params.ClassName = u"LISTBOX";
  Params.Style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

DWORD TListBoxWindow::BiDiExStyle() const {
  return List_.UseRightToLeftReading() ? WS_EX_LAYOUTRTL : 0;
}

void TListBoxWindow::ApplyBiDiMode() {
  SetStyleBits(GWL_EXSTYLE, WS_EX_LAYOUTRTL | WS_EX_RTLREADING | WS_EX_RIGHT | WS_EX_LEFTSCROLLBAR,
               BiDiExStyle());
}

void TListBoxWindow::Created() {
  FillItems();
}

void TListBoxWindow::ApplyChange(uint32_t What) {
  if (What & ccItems)
    FillItems();
  else if (What & ccState)
    ShowItemIndex();
}

void TListBoxWindow::FillItems() {
  const TStringList& items = *List_.Items();
  // Keep the scroll position where it was (a translation rewrites every item).
  const LRESULT top = SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0);
  SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
  SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < items.Count(); ++i)
    SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AsWide(items.Strings(i))));
  SendMessageW(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  ShowItemIndex();
  SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(Handle(), nullptr, TRUE);
}

void TListBoxWindow::ShowItemIndex() {
  const int index = List_.ItemIndex();
  SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

bool TListBoxWindow::Reflect(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
  if (Message == WM_COMMAND && HIWORD(WParam) == LBN_SELCHANGE) {
    List_.Select(static_cast<int>(SendMessageW(Handle(), LB_GETCURSEL, 0, 0)));
    Result = 0;
    return true;
  }
  return TWinPeer::Reflect(Message, WParam, LParam, Result);
}

std::unique_ptr<TControlPeer> MakeListBoxWindow(TControl& Control) {
  return MakeWindow<TListBoxWindow>(dynamic_cast<TListBox&>(Control));
}

}  // namespace vx
