#include "UiTestUtil.h"

namespace vx::test {

VX_CLASS_INFO(TBaseForm, {},
              {prop::Method<&TBaseForm::ButtonClick>(u"ButtonClick", kTypeNotifyEvent)});
VX_CLASS_INFO(TMiddleForm, {});
VX_CLASS_INFO(TDerivedForm, {});
VX_CLASS_INFO(TSampleForm, {});
VX_CLASS_INFO(TSampleColumn,
              {
                  prop::Str<&TSampleColumn::Caption, &TSampleColumn::SetCaption>(u"Caption"),
                  prop::Ord<&TSampleColumn::Width, &TSampleColumn::SetWidth>(u"Width",
                                                                             kTypeInteger),
              });
VX_CLASS_INFO(
    TSampleColumns,
    {
        prop::Ord<&TSampleColumns::Big, &TSampleColumns::SetBig>(u"Big", kTypeInt64),
        prop::Str<&TSampleColumns::Data, &TSampleColumns::SetData>(u"Data", kTypeAnsiString),
        prop::Float<&TSampleColumns::Exact, &TSampleColumns::SetExact>(u"Exact"),
        prop::Object<&TSampleColumns::Items>(u"Items"),
        prop::Ord<&TSampleColumns::Letter, &TSampleColumns::SetLetter>(u"Letter", kTypeChar),
        prop::Reference<&TSampleColumns::Link, &TSampleColumns::SetLink>(u"Link"),
        prop::Ord<&TSampleColumns::Mask, &TSampleColumns::SetMask>(u"Mask", kTypeCardinal),
        prop::Float<&TSampleColumns::Money, &TSampleColumns::SetMoney>(u"Money"),
        prop::Float<&TSampleColumns::Ratio, &TSampleColumns::SetRatio>(u"Ratio"),
        prop::Float<&TSampleColumns::Small, &TSampleColumns::SetSmall>(u"Small"),
        prop::Float<&TSampleColumns::When, &TSampleColumns::SetWhen>(u"When"),
        prop::Str<&TSampleColumns::Wide, &TSampleColumns::SetWide>(u"Wide", kTypeWideString),
    });

}  // namespace vx::test
