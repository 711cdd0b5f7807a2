#include "ui/controls/Edit.h"

namespace vx {

VX_CLASS_INFO(TEdit,
              {
                  prop::Ord<&TEdit::MaxLength, &TEdit::SetMaxLength>(u"MaxLength", kTypeInteger),
                  prop::Event<&TEdit::OnChange>(u"OnChange", kTypeNotifyEvent),
                  prop::Ord<&TEdit::PasswordChar, &TEdit::SetPasswordChar>(u"PasswordChar",
                                                                           kTypeWideChar),
                  prop::Ord<&TEdit::ReadOnly, &TEdit::SetReadOnly>(u"ReadOnly", kTypeBoolean),
                  prop::Str<&TControl::Text, &TControl::SetText>(u"Text"),
              });

void TEdit::Change(std::u16string Value) {
  if (Value == Text()) return;
  SetText(std::move(Value));
  if (OnChange) OnChange(this);
}

}  // namespace vx
