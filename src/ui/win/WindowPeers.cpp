#include "ui/win/WindowPeers.h"

#include "ui/Bevel.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/CheckListBox.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/GroupBox.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/Memo.h"
#include "ui/PageControl.h"
#include "ui/ProgressBar.h"
#include "ui/RadioGroup.h"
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
  RegisterPeerFactory(TListBox::StaticClassInfo(), &MakeListBoxWindow);
  RegisterPeerFactory(TCheckListBox::StaticClassInfo(), &MakeCheckListBoxWindow);
  RegisterPeerFactory(TComboBox::StaticClassInfo(), &MakeComboBoxWindow);
  RegisterPeerFactory(TMemo::StaticClassInfo(), &MakeMemoWindow);
  // A radio group is drawn as its group box; its buttons are windows of their own.
  RegisterPeerFactory(TCustomGroupBox::StaticClassInfo(), &MakeGroupBoxWindow);
  RegisterPeerFactory(TGroupButton::StaticClassInfo(), &MakeGroupButtonWindow);
  RegisterPeerFactory(TProgressBar::StaticClassInfo(), &MakeProgressBarWindow);
}

}  // namespace vx
