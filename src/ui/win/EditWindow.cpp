#include "ui/win/EditWindow.h"

#include "ui/win/WindowPeers.h"
#include "win/WinString.h"

namespace vx {

void TEditWindow::CreateParams(TCreateParams& Params) {
  TWinPeer::CreateParams(Params);
  Params.ClassName = u"EDIT";
  Params.Style |= ES_AUTOHSCROLL;
  if (Edit_.PasswordChar()) Params.Style |= ES_PASSWORD;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TEditWindow::Created() {
  ApplyStyle();
}

void TEditWindow::ApplyStyle() {
  SendMessageW(Handle(), EM_SETLIMITTEXT, static_cast<WPARAM>(Edit_.MaxLength()), 0);
  SendMessageW(Handle(), EM_SETREADONLY, Edit_.ReadOnly(), 0);
  SendMessageW(Handle(), EM_SETPASSWORDCHAR, Edit_.PasswordChar(), 0);
  Invalidate();
}

void TEditWindow::ApplyChange(uint32_t What) {
  if (What & ccStyle) ApplyStyle();
}

bool TEditWindow::Reflect(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
  if (Message == WM_COMMAND && HIWORD(WParam) == EN_CHANGE) {
    const int length = GetWindowTextLengthW(Handle());
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(Handle(), AsWide(text.data()), length + 1)));
    Edit_.Change(std::move(text));
    Result = 0;
    return true;
  }
  if (Message == WM_CTLCOLORSTATIC) return false;  // read-only: the system's grey
  return TWinPeer::Reflect(Message, WParam, LParam, Result);
}

std::unique_ptr<TControlPeer> MakeEditWindow(TControl& Control) {
  return MakeWindow<TEditWindow>(dynamic_cast<TEdit&>(Control));
}

void TEditWindow::ApplyBiDiMode() {
  constexpr DWORD kBits = WS_EX_RTLREADING | WS_EX_RIGHT | WS_EX_LEFTSCROLLBAR;
  const auto current = static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_EXSTYLE)) & kBits;
  if (current != (BiDiExStyle() & kBits)) RecreateWindow();
}

}  // namespace vx
