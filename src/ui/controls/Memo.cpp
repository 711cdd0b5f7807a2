#include "ui/controls/Memo.h"

namespace vx {

namespace {

constexpr std::u16string_view kScrollStyleNames[] = {u"ssNone", u"ssHorizontal", u"ssVertical",
                                                     u"ssBoth"};

std::u16string JoinLines(const TStringList& Lines) {
  std::u16string text;
  for (int i = 0; i < Lines.Count(); ++i) {
    if (i > 0) text += u"\r\n";
    text += Lines.Strings(i);
  }
  return text;
}

}  // namespace

const TTypeInfo kTypeScrollStyle{u"TScrollStyle", tkEnumeration, 0, 3, kScrollStyleNames};

VX_CLASS_INFO(TMemo,
              {
                  prop::Object<&TMemo::Lines>(u"Lines"),
                  prop::Ord<&TMemo::MaxLength, &TMemo::SetMaxLength>(u"MaxLength", kTypeInteger),
                  prop::Event<&TMemo::OnChange>(u"OnChange", kTypeNotifyEvent),
                  prop::Ord<&TMemo::ReadOnly, &TMemo::SetReadOnly>(u"ReadOnly", kTypeBoolean),
                  prop::Ord<&TMemo::ScrollBars, &TMemo::SetScrollBars>(u"ScrollBars",
                                                                       kTypeScrollStyle),
                  prop::Ord<&TMemo::WordWrap, &TMemo::SetWordWrap>(u"WordWrap", kTypeBoolean),
              });

TMemo::TMemo() : Lines_(std::make_unique<TStringList>()) {
  SetTabStop(true);
  SetColor(clWindow);
  Lines_->OnChange = [this] {
    if (!Typing_) SetText(JoinLines(*Lines_));
  };
}

TMemo::~TMemo() = default;

void TMemo::Change(std::u16string Value) {
  if (Value == Text()) return;
  {
    Typing_ = true;
    struct TReset {
      bool& Flag;
      ~TReset() { Flag = false; }
    } reset{Typing_};
    Lines_->SetText(Value);
  }
  SetText(std::move(Value));
  if (OnChange) OnChange(this);
}

}  // namespace vx
