#include "ui/win/Windows.h"

#include "ui/Bevel.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/ShellTreeView.h"
#include "ui/win/WinPeer.h"

namespace vx {

void RegisterWindowPeers() {
  RegisterPeerFactory(TCustomForm::StaticClassInfo(), &MakeFormWindow);
  RegisterPeerFactory(TButton::StaticClassInfo(), &MakeButtonWindow);
  RegisterPeerFactory(TLabel::StaticClassInfo(), &MakeLabelWindow);
  RegisterPeerFactory(TEdit::StaticClassInfo(), &MakeEditWindow);
  RegisterPeerFactory(TCheckBox::StaticClassInfo(), &MakeCheckBoxWindow);
  RegisterPeerFactory(TPageControl::StaticClassInfo(), &MakePageControlWindow);
  RegisterPeerFactory(TTabSheet::StaticClassInfo(), &MakeTabSheetWindow);
  RegisterPeerFactory(TShellTreeView::StaticClassInfo(), &MakeShellTreeViewWindow);
  RegisterPeerFactory(TImage::StaticClassInfo(), &MakeImageWindow);
  RegisterPeerFactory(TBevel::StaticClassInfo(), &MakeBevelWindow);
}

}  // namespace vx
