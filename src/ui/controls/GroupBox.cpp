#include "ui/controls/GroupBox.h"

namespace vx {

VX_CLASS_INFO(TCustomGroupBox, {prop::Str<&TControl::Text, &TControl::SetText>(u"Caption")});
VX_CLASS_INFO(TGroupBox, {});

}  // namespace vx
