#include "ui/controls/Button.h"

#include "ui/controls/Form.h"

namespace vx {

VX_CLASS_INFO(TButton,
              {
                  prop::Ord<&TButton::Cancel, &TButton::SetCancel>(u"Cancel", kTypeBoolean),
                  prop::Str<&TControl::Text, &TControl::SetText>(u"Caption"),
                  prop::Ord<&TButton::Default, &TButton::SetDefault>(u"Default", kTypeBoolean),
                  prop::Ord<&TButton::ModalResult, &TButton::SetModalResult>(u"ModalResult",
                                                                             kTypeInteger),
                  prop::Event<&TButton::OnClick>(u"OnClick", kTypeNotifyEvent),
              });

void TButton::SetDefault(bool Value) {
  if (Value == Default_) return;
  Default_ = Value;
  Changed(ccState);
}

void TButton::Click() {
  if (!Enabled()) return;
  if (ModalResult_ != 0)
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(ModalResult_);
  if (OnClick) OnClick(this);
}

}  // namespace vx
