// A name for a test's scratch directory that no other test process running at the same time
// can have. CTest runs every case in a process of its own, many side by side: the running
// test's full name tells them apart, the counter the directories of one test. (GoogleTest's
// random seed does not: without --gtest_random_seed it is the start time in milliseconds,
// which processes started together share.)
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vx::test {

inline std::string ScratchName(const std::string& Prefix) {
  static int counter = 0;
  std::string name = "none";
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
    name = std::string(info->test_suite_name()) + "." + info->name();
    // A parameterized test's name holds a "/": one directory level, never two.
    std::replace(name.begin(), name.end(), '/', '-');
  }
  return Prefix + name + "-" + std::to_string(++counter);
}

}  // namespace vx::test
