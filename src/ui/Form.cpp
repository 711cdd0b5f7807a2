#include "ui/Form.h"

#include "ui/Screen.h"

namespace vx {

namespace {

constexpr std::u16string_view kPositionNames[] = {
    u"poDesigned",     u"poDefault",       u"poDefaultPosOnly", u"poDefaultSizeOnly",
    u"poScreenCenter", u"poDesktopCenter", u"poMainFormCenter", u"poOwnerFormCenter"};
constexpr std::u16string_view kBorderStyleNames[] = {
    u"bsNone", u"bsSingle", u"bsSizeable", u"bsDialog", u"bsToolWindow", u"bsSizeToolWin"};

}  // namespace

const TTypeInfo kTypePosition{u"TPosition", tkEnumeration, 0, 7, kPositionNames};
const TTypeInfo kTypeFormBorderStyle{u"TFormBorderStyle", tkEnumeration, 0, 5, kBorderStyleNames};

VX_CLASS_INFO(
    TCustomForm,
    {
        prop::Reference<&TCustomForm::ActiveControl, &TCustomForm::SetActiveControl>(
            u"ActiveControl"),
        prop::Ord<&TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle>(u"BorderStyle",
                                                                           kTypeFormBorderStyle),
        prop::Str<&TControl::Text, &TControl::SetText>(u"Caption"),
        prop::Ord<&TCustomForm::ClientHeight, &TCustomForm::SetClientHeight>(u"ClientHeight",
                                                                             kTypeInteger),
        prop::Ord<&TCustomForm::ClientWidth, &TCustomForm::SetClientWidth>(u"ClientWidth",
                                                                           kTypeInteger),
        prop::Ord<&TCustomForm::Position, &TCustomForm::SetPosition>(u"Position", kTypePosition),
    });
VX_CLASS_INFO(TForm, {});
VX_CLASS_INFO(TFrame, {});
VX_CLASS_INFO(TDataModule, {});

TCustomForm::TCustomForm() {
  Screen().AddForm(this);
}

TCustomForm::~TCustomForm() {
  DestroyComponents();
  Screen().RemoveForm(this);
}

void TCustomForm::SetActiveControl(TWinControl* Value) {
  if (Value == ActiveControl_) return;
  ActiveControl_ = Value;
  if (Value) FreeNotification(Value);
}

void TCustomForm::Notification(TComponent* Component, TOperation Operation) {
  TWinControl::Notification(Component, Operation);
  if (Operation == opRemove && Component == ActiveControl_) ActiveControl_ = nullptr;
}

TDataModule::TDataModule() {
  Screen().AddDataModule(this);
}

TDataModule::~TDataModule() {
  DestroyComponents();
  Screen().RemoveDataModule(this);
}

}  // namespace vx
