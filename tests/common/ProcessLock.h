// A lock that the test processes CTest runs side by side share by name: one at a time holds
// it, for the whole life of the object that owns it. For the parts of the test prefix every
// process sees (fixed registry keys, the user's settings).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "win/WinHandle.h"

namespace vx::test {

class TProcessLock {
 public:
  explicit TProcessLock(const wchar_t* Name) : Mutex_(CreateMutexW(nullptr, FALSE, Name)) {
    EXPECT_TRUE(Mutex_.IsValid()) << GetLastError();
    // An abandoned lock (a test process that crashed) is ours as well.
    if (Mutex_.IsValid()) Owned_ = WaitForSingleObject(Mutex_.Get(), INFINITE) != WAIT_FAILED;
  }
  ~TProcessLock() {
    if (Owned_) ReleaseMutex(Mutex_.Get());
  }
  TProcessLock(const TProcessLock&) = delete;
  TProcessLock& operator=(const TProcessLock&) = delete;

 private:
  THandle Mutex_;
  bool Owned_ = false;
};

}  // namespace vx::test
