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

TEST_F(MessagePumpTest, CloseRequestsAreSeenAndLeftInTheQueue) {
  struct TCase {
    const char* Name;
    UINT Message;
    WPARAM WParam;
    bool Close;
  };
  const TCase cases[] = {
      {"WM_CLOSE", WM_CLOSE, 0, true},
      {"SC_CLOSE", WM_SYSCOMMAND, SC_CLOSE, true},
      {"a click on the close button", WM_NCLBUTTONDOWN, HTCLOSE, true},
      {"Alt+F4", WM_SYSKEYDOWN, VK_F4, true},
      {"Escape", WM_KEYDOWN, VK_ESCAPE, true},
      {"a click on the caption", WM_NCLBUTTONDOWN, HTCAPTION, false},
      {"another key", WM_KEYDOWN, VK_RETURN, false},
      {"SC_MINIMIZE", WM_SYSCOMMAND, SC_MINIMIZE, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Post(WM_USER);
    Post(c.Message, c.WParam);
    EXPECT_EQ(CloseRequested(), c.Close);
    EXPECT_TRUE(Pending(c.Message)) << "handled after the wait, as usual";
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  EXPECT_FALSE(CloseRequested()) << "an empty queue";
}

}  // namespace
}  // namespace vx
