#include "win/MessagePump.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace vx {
namespace {

class MessagePumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MSG msg;
    // Creates the thread's queue and empties it.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  static void Post(UINT message, WPARAM wParam = 0) {
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), message, wParam, 0));
  }
  static bool Pending(UINT message) {
    MSG msg;
    return PeekMessageW(&msg, nullptr, message, message, PM_NOREMOVE) != 0;
  }
};

TEST_F(MessagePumpTest, EscapeKeyDownAsksToCancel) {
  Post(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_TRUE(ProcessMessages(true));
  EXPECT_FALSE(ProcessMessages(true)) << "the queue is empty now";
}

TEST_F(MessagePumpTest, OtherKeysDoNotCancel) {
  Post(WM_KEYDOWN, VK_RETURN);
  Post(WM_KEYUP, VK_ESCAPE);
  EXPECT_FALSE(ProcessMessages(false));
  EXPECT_FALSE(Pending(WM_KEYUP));
}

TEST_F(MessagePumpTest, OnlyOneTakesOneMessage) {
  Post(WM_USER);
  Post(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_FALSE(ProcessMessages(true));
  EXPECT_TRUE(Pending(WM_KEYDOWN));
  EXPECT_TRUE(ProcessMessages(true));
}

TEST_F(MessagePumpTest, StopsAtEscapeLeavingTheRest) {
  Post(WM_USER);
  Post(WM_KEYDOWN, VK_ESCAPE);
  Post(WM_USER + 1);
  EXPECT_TRUE(ProcessMessages(false));
  EXPECT_FALSE(Pending(WM_USER));
  EXPECT_TRUE(Pending(WM_USER + 1));
}

TEST_F(MessagePumpTest, QuitIsPostedAgainAndReported) {
  for (const bool onlyOne : {true, false}) {
    SCOPED_TRACE(onlyOne ? "only one" : "all");
    Post(WM_USER);
    PostQuitMessage(7);
    bool quit = false;
    if (onlyOne) {
      EXPECT_FALSE(ProcessMessages(true, &quit)) << "the message before the quit";
      EXPECT_FALSE(quit);
    }
    EXPECT_TRUE(ProcessMessages(onlyOne, &quit)) << "a quit stops the work too";
    EXPECT_TRUE(quit);
    // The main loop sees it and ends with the same exit code.
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(ProcessMessages(onlyOne, &quit)) << "one quit, reported once";
    EXPECT_FALSE(quit);
  }
}

}  // namespace
}  // namespace vx
