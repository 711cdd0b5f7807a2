#include "ui/Label.h"

namespace vx {

VX_CLASS_INFO(TLabel,
              {
                  prop::Ord<&TLabel::Alignment, &TLabel::SetAlignment>(u"Alignment",
                                                                       kTypeAlignment),
                  prop::Ord<&TLabel::AutoSize, &TLabel::SetAutoSize>(u"AutoSize", kTypeBoolean),
                  prop::Str<&TControl::Text, &TControl::SetText>(u"Caption"),
                  prop::Reference<&TLabel::FocusControl, &TLabel::SetFocusControl>(u"FocusControl"),
                  prop::Ord<&TLabel::WordWrap, &TLabel::SetWordWrap>(u"WordWrap", kTypeBoolean),
              });

void TLabel::SetFocusControl(TWinControl* Value) {
  FocusControl_ = Value;
  if (Value) FreeNotification(Value);
}

void TLabel::Notification(TComponent* Component, TOperation Operation) {
  TControl::Notification(Component, Operation);
  if (Operation == opRemove && Component == FocusControl_) FocusControl_ = nullptr;
}

}  // namespace vx
