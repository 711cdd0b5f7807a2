#include "ui/Button.h"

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

void TButton::Click() {
  if (Enabled() && OnClick) OnClick(this);
}

}  // namespace vx
