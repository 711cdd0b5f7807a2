// Move-only owners of Windows handles. An owner never holds NULL or INVALID_HANDLE_VALUE
// (whichever the API uses for failure), and closing keeps GetLastError, so a failed call's
// error survives the clean-up that follows it.
#pragma once

#include <windows.h>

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

  // Gives the handle up without closing it.
  Handle Release() {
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

}  // namespace vx
