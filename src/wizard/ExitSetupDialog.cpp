#include "wizard/ExitSetupDialog.h"

namespace vx {

VX_CLASS_INFO(TExitSetupDialog, {});

}  // namespace vx
