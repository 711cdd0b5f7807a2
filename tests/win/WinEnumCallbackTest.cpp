#include "win/WinEnumCallback.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "rtl/Exception.h"
#include "win/WinHandle.h"

namespace vx {
namespace {

// Counts the items the enumeration reports and, at the call numbered ThrowAt, throws.
struct TCountingBody {
  int Calls = 0;
  int ThrowAt = 0;
  std::function<void()> OnFirstCall;
  template <class... TArgs>
  bool operator()(TArgs...) {
    if (++Calls == 1 && OnFirstCall) OnFirstCall();
    if (Calls == ThrowAt) throw ERangeError(u"thrown by the callback");
    return true;
  }
};

using TCallback = TEnumCallback<TCountingBody>;

// Two hidden top-level windows of this thread, so that its window enumeration has more than
// one item to report.
class EnumCallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& window : Windows_) {
      window.Reset(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr));
      ASSERT_TRUE(window.IsValid());
    }
  }

 private:
  TOwnedWindow Windows_[2];
};

// The enumerations the program calls, both kinds: with a context value and without one. Each
// reports more than one item here.
struct TEnumeration {
  const char* Name;
  BOOL (*Start)(TCallback& Callback);
};

const TEnumeration kEnumerations[] = {
    {"EnumThreadWindows",
     [](TCallback& Callback) {
       return EnumThreadWindows(GetCurrentThreadId(), Callback.WithParam, Callback.Param());
     }},
    {"EnumResourceNamesW",  // the string table of this program: one name per 16 strings
     [](TCallback& Callback) {
       return EnumResourceNamesW(nullptr, RT_STRING, Callback.WithParam, Callback.Param());
     }},
    {"EnumSystemLocalesW",
     [](TCallback& Callback) { return EnumSystemLocalesW(Callback.WithoutParam, LCID_SUPPORTED); }},
    {"EnumSystemCodePagesW",
     [](TCallback& Callback) { return EnumSystemCodePagesW(Callback.WithoutParam, CP_INSTALLED); }},
};

TEST_F(EnumCallbackTest, ReportsEveryItemAndPassesTheResultOn) {
  for (const TEnumeration& e : kEnumerations) {
    TCountingBody body;
    const BOOL result = EnumerateWith(body, e.Start);
    EXPECT_TRUE(result) << e.Name;
    EXPECT_GT(body.Calls, 1) << e.Name;
  }
}

TEST_F(EnumCallbackTest, AnExceptionStopsTheEnumerationAndComesOutAfterItReturned) {
  for (const TEnumeration& e : kEnumerations) {
    TCountingBody body;
    body.ThrowAt = 1;
    bool returned = false;
    try {
      EnumerateWith(body, [&](TCallback& Callback) {
        const BOOL result = e.Start(Callback);
        returned = true;
        return result;
      });
      ADD_FAILURE() << e.Name << ": nothing was thrown";
    } catch (const ERangeError& error) {
      EXPECT_EQ(error.Message(), u"thrown by the callback") << e.Name;
      EXPECT_TRUE(returned) << e.Name << ": the exception left through the system's frames";
      EXPECT_EQ(body.Calls, 1) << e.Name << ": the enumeration went on after the exception";
    }
  }
}

// A callback without a context value finds its body through a slot of the thread: an
// enumeration run from inside another's callback has a body of its own, and the outer one
// gets its own back when the inner one is done.
TEST_F(EnumCallbackTest, AnEnumerationInsideAnotherKeepsEachBodyApart) {
  const TEnumeration& locales = kEnumerations[2];
  const TEnumeration& codePages = kEnumerations[3];
  TCountingBody inner;
  inner.ThrowAt = 2;
  bool innerThrew = false;
  TCountingBody outer;
  outer.OnFirstCall = [&] {
    try {
      EnumerateWith(inner, locales.Start);
    } catch (const ERangeError&) {
      innerThrew = true;
    }
  };
  TCountingBody alone;
  EXPECT_TRUE(EnumerateWith(alone, codePages.Start));
  EXPECT_TRUE(EnumerateWith(outer, codePages.Start));
  EXPECT_TRUE(innerThrew);
  EXPECT_EQ(inner.Calls, 2);
  EXPECT_EQ(outer.Calls, alone.Calls);
}

}  // namespace
}  // namespace vx
