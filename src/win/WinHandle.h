// Move-only owners of Windows handles. An owner never holds NULL or INVALID_HANDLE_VALUE
// (whichever the API uses for failure), and closing keeps GetLastError, so a failed call's
// error survives the clean-up that follows it.
#pragma once

#include <windows.h>

#include <utility>

namespace vx {

template <class Traits>
class TScopedHandle {
 public:
  using Handle = typename Traits::Handle;

  TScopedHandle() = default;
  explicit TScopedHandle(Handle h) { Reset(h); }
  ~TScopedHandle() { Close(); }
  TScopedHandle(TScopedHandle&& other) noexcept : Handle_(other.Release()) {}
  TScopedHandle& operator=(TScopedHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  TScopedHandle(const TScopedHandle&) = delete;
  TScopedHandle& operator=(const TScopedHandle&) = delete;

  bool IsValid() const { return Traits::IsValid(Handle_); }
  explicit operator bool() const { return IsValid(); }
  Handle Get() const { return Handle_; }

  // Gives the handle up without closing it: the caller owns it now.
  [[nodiscard]] Handle Release() {
    Handle h = Handle_;
    Handle_ = Traits::Null();
    return h;
  }
  // Closes the current handle and takes h; an invalid h leaves the owner empty.
  void Reset(Handle h = Traits::Null()) {
    Close();
    Handle_ = Traits::IsValid(h) ? h : Traits::Null();
  }
  void Close() {
    if (!Traits::IsValid(Handle_)) return;
    const DWORD error = GetLastError();
    Traits::Close(Handle_);
    SetLastError(error);
    Handle_ = Traits::Null();
  }
  // For APIs that hand a handle out through a pointer; the owner is emptied first.
  Handle* Receive() {
    Close();
    return &Handle_;
  }

 private:
  Handle Handle_ = Traits::Null();
};

// Kernel objects: files, pipes, processes, threads, snapshots.
struct THandleTraits {
  using Handle = HANDLE;
  static Handle Null() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { CloseHandle(h); }
};
using THandle = TScopedHandle<THandleTraits>;

// FindFirstFileW searches.
struct TFindHandleTraits {
  using Handle = HANDLE;
  static Handle Null() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { FindClose(h); }
};
using TFindHandle = TScopedHandle<TFindHandleTraits>;

// Modules loaded with LoadLibrary(Ex)W.
struct TModuleHandleTraits {
  using Handle = HMODULE;
  static Handle Null() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { FreeLibrary(h); }
};
using TModuleHandle = TScopedHandle<TModuleHandleTraits>;

// Windows the program created and destroys itself (not those a framework object owns).
struct TWindowTraits {
  using Handle = HWND;
  static Handle Null() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { DestroyWindow(h); }
};
using TOwnedWindow = TScopedHandle<TWindowTraits>;

// GDI objects made by the program: bitmaps, fonts, brushes, pens, regions.
template <class T>
struct TGdiObjectTraits {
  using Handle = T;
  static Handle Null() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { DeleteObject(h); }
};
using TBitmapHandle = TScopedHandle<TGdiObjectTraits<HBITMAP>>;
using TFontHandle = TScopedHandle<TGdiObjectTraits<HFONT>>;
using TBrushHandle = TScopedHandle<TGdiObjectTraits<HBRUSH>>;

// Device contexts made with CreateCompatibleDC or CreateDCW.
struct TCreatedDCTraits {
  using Handle = HDC;
  static Handle Null() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { DeleteDC(h); }
};
using TCreatedDC = TScopedHandle<TCreatedDCTraits>;

// A device context borrowed with GetDC, GetWindowDC or GetDCEx: it goes back to its window
// with ReleaseDC, so the owner keeps the window too. Null Window is the screen.
class TWindowDC {
 public:
  TWindowDC() = default;
  TWindowDC(HWND Window, HDC DC) : Window_(Window), DC_(DC) {}
  // GetDC of the window (the screen for nullptr).
  explicit TWindowDC(HWND Window) : Window_(Window), DC_(GetDC(Window)) {}
  ~TWindowDC() { Close(); }
  TWindowDC(TWindowDC&& other) noexcept
      : Window_(other.Window_), DC_(std::exchange(other.DC_, nullptr)) {}
  TWindowDC& operator=(TWindowDC&& other) noexcept {
    if (this != &other) {
      Close();
      Window_ = other.Window_;
      DC_ = std::exchange(other.DC_, nullptr);
    }
    return *this;
  }
  TWindowDC(const TWindowDC&) = delete;
  TWindowDC& operator=(const TWindowDC&) = delete;

  explicit operator bool() const { return DC_ != nullptr; }
  HDC Get() const { return DC_; }
  void Close() {
    if (!DC_) return;
    const DWORD error = GetLastError();
    ReleaseDC(Window_, DC_);
    SetLastError(error);
    DC_ = nullptr;
  }

 private:
  HWND Window_ = nullptr;
  HDC DC_ = nullptr;
};

// Selects an object into a device context for a scope and puts the previous one back: a DC
// must not be deleted, nor its object, while the object is selected.
class TSelectedObject {
 public:
  TSelectedObject(HDC DC, HGDIOBJ Object) : DC_(DC), Previous_(SelectObject(DC, Object)) {}
  ~TSelectedObject() {
    if (Previous_ && Previous_ != HGDI_ERROR) SelectObject(DC_, Previous_);
  }
  TSelectedObject(const TSelectedObject&) = delete;
  TSelectedObject& operator=(const TSelectedObject&) = delete;

  // False when SelectObject failed.
  explicit operator bool() const { return Previous_ && Previous_ != HGDI_ERROR; }

 private:
  HDC DC_;
  HGDIOBJ Previous_;
};

}  // namespace vx
