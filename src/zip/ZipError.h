// The exception kind of the ZIP reader: a damaged or unsupported archive, an entry that must
// not be extracted, or a wrong password where no one can supply another. File-system
// failures are EInOutError.
#pragma once

#include "rtl/Exception.h"

namespace vx {

VX_DECLARE_EXCEPTION(EZipError, Exception);

}  // namespace vx
