#include "wizard/LaFileEdit.h"

namespace vx {

VX_CLASS_INFO(TLaFileEdit,
              {prop::Ord<&TLaFileEdit::AutoComplete, &TLaFileEdit::SetAutoComplete>(u"AutoComplete",
                                                                                    kTypeBoolean)});

}  // namespace vx
