// COM ownership: TComInit scopes one CoInitialize of the calling thread, TComPtr owns one
// interface reference. Both move-only; Release and CoUninitialize appear nowhere else.
#pragma once

#include <objbase.h>
#include <windows.h>

#include <utility>

namespace vx {

class TComInit {
 public:
  TComInit() : Result_(CoInitialize(nullptr)) {}
  ~TComInit() {
    // S_FALSE (already initialised) still counts and must be balanced.
    if (SUCCEEDED(Result_)) CoUninitialize();
  }
  TComInit(const TComInit&) = delete;
  TComInit& operator=(const TComInit&) = delete;

  HRESULT Result() const { return Result_; }

 private:
  HRESULT Result_;
};

template <class T>
class TComPtr {
 public:
  TComPtr() = default;
  ~TComPtr() { Reset(); }
  TComPtr(TComPtr&& Other) noexcept : Ptr_(std::exchange(Other.Ptr_, nullptr)) {}
  TComPtr& operator=(TComPtr&& Other) noexcept {
    if (this != &Other) {
      Reset();
      Ptr_ = std::exchange(Other.Ptr_, nullptr);
    }
    return *this;
  }
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;

  T* Get() const { return Ptr_; }
  T* operator->() const { return Ptr_; }
  explicit operator bool() const { return Ptr_ != nullptr; }

  // Releases the held reference and hands out the slot for a call that returns a new one.
  T** Put() {
    Reset();
    return &Ptr_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }

  void Reset() {
    if (Ptr_) std::exchange(Ptr_, nullptr)->Release();
  }

 private:
  T* Ptr_ = nullptr;
};

}  // namespace vx
