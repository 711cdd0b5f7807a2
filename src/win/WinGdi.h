// Short names for the GDI owners of WinHandle.h that the control windows use.
#pragma once

#include "win/WinHandle.h"

namespace vx {

using TFontObject = TFontHandle;
using TBrushObject = TBrushHandle;
using TBitmapObject = TBitmapHandle;
using TSelectObject = TSelectedObject;

// A memory device context like another one.
class TMemoryDC : public TCreatedDC {
 public:
  explicit TMemoryDC(HDC Like) : TCreatedDC(CreateCompatibleDC(Like)) {}
};

}  // namespace vx
