// The standard classes a form stream may name. Referencing them here keeps the linker
// from leaving out a class that only streams create.
#include "ui/Bevel.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/CheckListBox.h"
#include "ui/Collection.h"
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
