// Move-only owners of GDI objects and device contexts.
#pragma once

#include <windows.h>

#include <utility>

namespace vx {

// A font, brush, pen or bitmap made by the program (never a stock object).
template <class T>
class TGdiObject {
 public:
  TGdiObject() = default;
  explicit TGdiObject(T Object) : Object_(Object) {}
  ~TGdiObject() { Reset(); }
  TGdiObject(TGdiObject&& Other) noexcept : Object_(std::exchange(Other.Object_, nullptr)) {}
  TGdiObject& operator=(TGdiObject&& Other) noexcept {
    if (this != &Other) Reset(std::exchange(Other.Object_, nullptr));
    return *this;
  }
  TGdiObject(const TGdiObject&) = delete;
  TGdiObject& operator=(const TGdiObject&) = delete;

  T Get() const { return Object_; }
  explicit operator bool() const { return Object_ != nullptr; }
  void Reset(T Object = nullptr) {
    if (Object_) DeleteObject(Object_);
    Object_ = Object;
  }

 private:
  T Object_ = nullptr;
};
using TFontObject = TGdiObject<HFONT>;
using TBrushObject = TGdiObject<HBRUSH>;
using TBitmapObject = TGdiObject<HBITMAP>;

// A window's (or the screen's, for nullptr) device context from GetDC.
class TWindowDC {
 public:
  explicit TWindowDC(HWND Window) : Window_(Window), DC_(GetDC(Window)) {}
  ~TWindowDC() {
    if (DC_) ReleaseDC(Window_, DC_);
  }
  TWindowDC(const TWindowDC&) = delete;
  TWindowDC& operator=(const TWindowDC&) = delete;
  HDC Get() const { return DC_; }

 private:
  HWND Window_;
  HDC DC_;
};

// A memory device context from CreateCompatibleDC.
class TMemoryDC {
 public:
  explicit TMemoryDC(HDC Like) : DC_(CreateCompatibleDC(Like)) {}
  ~TMemoryDC() {
    if (DC_) DeleteDC(DC_);
  }
  TMemoryDC(const TMemoryDC&) = delete;
  TMemoryDC& operator=(const TMemoryDC&) = delete;
  HDC Get() const { return DC_; }

 private:
  HDC DC_;
};

// Selects an object into a DC for the scope and puts the previous one back.
class TSelectObject {
 public:
  TSelectObject(HDC DC, HGDIOBJ Object) : DC_(DC), Previous_(SelectObject(DC, Object)) {}
  ~TSelectObject() {
    if (Previous_ && Previous_ != HGDI_ERROR) SelectObject(DC_, Previous_);
  }
  TSelectObject(const TSelectObject&) = delete;
  TSelectObject& operator=(const TSelectObject&) = delete;

 private:
  HDC DC_;
  HGDIOBJ Previous_;
};

}  // namespace vx
