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

// The device context of WM_PAINT, from BeginPaint to EndPaint.
class TPaintDC {
 public:
  explicit TPaintDC(HWND Window) : Window_(Window), DC_(BeginPaint(Window, &Paint_)) {}
  ~TPaintDC() { EndPaint(Window_, &Paint_); }
  TPaintDC(const TPaintDC&) = delete;
  TPaintDC& operator=(const TPaintDC&) = delete;

  explicit operator bool() const { return DC_ != nullptr; }
  HDC Get() const { return DC_; }
  // The area to paint.
  const RECT& Area() const { return Paint_.rcPaint; }

 private:
  HWND Window_;
  PAINTSTRUCT Paint_{};
  HDC DC_;
};

}  // namespace vx
