#include "ui/controls/Bevel.h"

namespace vx {

namespace {
constexpr std::u16string_view kShapeNames[] = {u"bsBox",        u"bsFrame",     u"bsTopLine",
                                               u"bsBottomLine", u"bsLeftLine",  u"bsRightLine",
                                               u"bsSpacer"};
constexpr std::u16string_view kStyleNames[] = {u"bsLowered", u"bsRaised"};
}  // namespace

const TTypeInfo kTypeBevelShape{u"TBevelShape", tkEnumeration, 0, 6, kShapeNames};
const TTypeInfo kTypeBevelStyle{u"TBevelStyle", tkEnumeration, 0, 1, kStyleNames};

VX_CLASS_INFO(TBevel, {
                          prop::Ord<&TBevel::Shape, &TBevel::SetShape>(u"Shape", kTypeBevelShape),
                          prop::Ord<&TBevel::Style, &TBevel::SetStyle>(u"Style", kTypeBevelStyle),
                      });

TBevelShape TBevel::DrawShape() const {
  if (!Parent() || !Parent()->Mirrored()) return Shape_;
  if (Shape_ == bsLeftLine) return bsRightLine;
  if (Shape_ == bsRightLine) return bsLeftLine;
  return Shape_;
}

}  // namespace vx
