// The standard classes a form stream may name. Referencing them here keeps the linker
// from leaving out a class that only streams create.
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
#include "ui/model/Collection.h"

namespace vx {

void RegisterStandardClasses() {
  for (const TClassInfo* c : {
           &TComponent::StaticClassInfo(),      &TControl::StaticClassInfo(),
           &TWinControl::StaticClassInfo(),     &TCustomForm::StaticClassInfo(),
           &TForm::StaticClassInfo(),           &TFrame::StaticClassInfo(),
           &TDataModule::StaticClassInfo(),     &TButton::StaticClassInfo(),
           &TLabel::StaticClassInfo(),          &TCheckBox::StaticClassInfo(),
           &TEdit::StaticClassInfo(),           &TCustomListControl::StaticClassInfo(),
           &TListBox::StaticClassInfo(),        &TComboBox::StaticClassInfo(),
           &TPageControl::StaticClassInfo(),    &TTabSheet::StaticClassInfo(),
           &TShellTreeView::StaticClassInfo(),  &TImage::StaticClassInfo(),
           &TBevel::StaticClassInfo(),          &TPicture::StaticClassInfo(),
           &TShellTreeView::StaticClassInfo(),  &TCheckListBox::StaticClassInfo(),
           &TMemo::StaticClassInfo(),           &TCustomGroupBox::StaticClassInfo(),
           &TGroupBox::StaticClassInfo(),       &TCustomRadioGroup::StaticClassInfo(),
           &TRadioGroup::StaticClassInfo(),     &TProgressBar::StaticClassInfo(),
           &TFont::StaticClassInfo(),           &TCollection::StaticClassInfo(),
           &TCollectionItem::StaticClassInfo(), &StaticClassInfoOf<TStringList>(),
       })
    RegisterPublishedClass(*c);
}

}  // namespace vx
