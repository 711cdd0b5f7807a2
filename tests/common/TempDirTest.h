// A fixture that gives each test a fresh directory of its own (CTest runs tests side by
// side) and small helpers to put and get file bytes there.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vx::test {

class TempDirTest : public ::testing::Test {
 protected:
  explicit TempDirTest(const char* Prefix) : Prefix_(Prefix) {}
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A parameterized test's name holds a "/": one directory level, never two.
    std::string name = info->name();
    std::replace(name.begin(), name.end(), '/', '-');
    Dir = std::filesystem::temp_directory_path() / (Prefix_ + name);
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
  std::u16string PathOf(const std::string& Name) const { return (Dir / Name).u16string(); }
  void Put(const std::string& Name, const std::string& Bytes) const {
    std::ofstream(Dir / Name, std::ios::binary) << Bytes;
  }
  std::string Get(const std::string& Name) const {
    std::ifstream in(Dir / Name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::filesystem::path Dir;

 private:
  std::string Prefix_;
};

}  // namespace vx::test
