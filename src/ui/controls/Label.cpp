#include "ui/controls/Label.h"

namespace vx {

VX_CLASS_INFO(TLabel,
              {
                  prop::Ord<&TLabel::Alignment, &TLabel::SetAlignment>(u"Alignment",
                                                                       kTypeAlignment),
                  prop::Ord<&TLabel::AutoSize, &TLabel::SetAutoSize>(u"AutoSize", kTypeBoolean),
                  prop::Str<&TControl::Text, &TControl::SetText>(u"Caption"),
                  prop::Reference<&TLabel::FocusControl, &TLabel::SetFocusControl>(u"FocusControl"),
                  prop::Event<&TLabel::OnClick>(u"OnClick", kTypeNotifyEvent),
                  prop::Ord<&TLabel::Transparent, &TLabel::SetTransparent>(u"Transparent",
                                                                           kTypeBoolean),
                  prop::Ord<&TLabel::WordWrap, &TLabel::SetWordWrap>(u"WordWrap", kTypeBoolean),
              });

void TLabel::SetFocusControl(TWinControl* Value) {
  FocusControl_ = Value;
  if (Value) FreeNotification(Value);
}

TAlignment TLabel::DrawAlignment() const {
  if (!UseRightToLeftReading() || Alignment_ == taCenter) return Alignment_;
  return Alignment_ == taLeftJustify ? taRightJustify : taLeftJustify;
}

void TLabel::AdjustBounds(int TextWidth, int TextHeight) {
  if (!AutoSize_) return;
  const int width = WordWrap_ ? Width() : TextWidth;
  // The designed anchor (the left edge unless right-aligned) is mirrored with the layout.
  const bool mirrored = Parent() && Parent()->Mirrored();
  const bool keepRight = (Alignment_ == taRightJustify) != mirrored;
  const int left = keepRight ? Right() - width : Left();
  SetBounds(left, Top(), width, TextHeight);
}

void TLabel::Notification(TComponent* Component, TOperation Operation) {
  TControl::Notification(Component, Operation);
  if (Operation == opRemove && Component == FocusControl_) FocusControl_ = nullptr;
}

}  // namespace vx
