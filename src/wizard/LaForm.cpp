#include "wizard/LaForm.h"

#include "localization/LaResource.h"
#include "localization/LaUtils.h"
#include "ui/controls/Application.h"

namespace vx {

VX_CLASS_INFO(TLaForm, {},
              {
                  prop::Method<&TLaForm::FormCreate>(u"FormCreate", kTypeNotifyEvent),
                  prop::Method<&TLaForm::FormShow>(u"FormShow", kTypeNotifyEvent),
              });

std::u16string DefaultDialogFontName() {
  return GetWindowsClass() == 5 ? u"MS Shell Dlg" : u"MS Shell Dlg 2";
}

TLaForm::TLaForm() = default;

TLaForm::~TLaForm() {
  if (HintHandlerSaved_) Application().OnHint = std::move(SavedHintHandler_);
}

std::u16string TLaForm::GetHelpName() const {
  return HelpName_.empty() ? Name() : HelpName_;
}

void TLaForm::FormCreate(TObject*) {
  if (IsCurrentLanguageRightToLeft()) FlipChildren(true);
}

void TLaForm::FormShow(TObject*) {
  UpdateControls();
  HelpKeyword_ = GetHelpName();
}

void TLaForm::DoCreate() {
  TForm::DoCreate();
  HelpName_.clear();
  SavedHintHandler_ = std::move(Application().OnHint);
  Application().OnHint = nullptr;
  HintHandlerSaved_ = true;
  Font()->SetName(DefaultDialogFontName());
}

}  // namespace vx
