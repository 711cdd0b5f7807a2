#include "ui/controls/CheckBox.h"

namespace vx {

VX_CLASS_INFO(TCheckBox,
              {
                  prop::Str<&TControl::Text, &TControl::SetText>(u"Caption"),
                  prop::Ord<&TCheckBox::Checked, &TCheckBox::SetChecked>(u"Checked", kTypeBoolean),
                  prop::Event<&TCheckBox::OnClick>(u"OnClick", kTypeNotifyEvent),
              });

void TCheckBox::SetChecked(bool Value) {
  if (Value == Checked_) return;
  Checked_ = Value;
  Changed(ccState);
  // Not while the form stream sets the initial state: no handler expects that.
  if (OnClick && !ComponentState().Contains(csLoading)) OnClick(this);
}

}  // namespace vx
