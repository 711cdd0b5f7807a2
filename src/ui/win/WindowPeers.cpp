#include "ui/win/WindowPeers.h"

#include "ui/controls/Bevel.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/CheckListBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Form.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/Image.h"
#include "ui/controls/Label.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/Memo.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/ProgressBar.h"
#include "ui/controls/RadioGroup.h"
#include "ui/controls/ShellTreeView.h"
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
