// File-system utilities on real files, in the native build with POSIX paths and in the
// Windows build with Windows paths.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "localization/LaUtils.h"
#include "rtl/SysUtils.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class UtilsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir_ = fs::temp_directory_path() /
           ("vx-utils-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(Dir_);
  }
  void TearDown() override {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(Dir_, ec))
      fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove_all(Dir_, ec);
  }
  std::u16string Path(const fs::path& relative) const { return (Dir_ / relative).u16string(); }
  void Write(const fs::path& relative, const std::string& content) const {
    std::ofstream(Dir_ / relative, std::ios::binary) << content;
  }
  std::string Read(const fs::path& relative) const {
    std::ifstream in(Dir_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path Dir_;
};

TEST_F(UtilsFileTest, ForceDirectoryPathCreatesEveryLevel) {
  const std::u16string cwd = CurrentDirectory();
  const std::u16string deep = Path(fs::path("a") / "b" / "c");
  ForceDirectoryPath(deep);
  EXPECT_TRUE(DirectoryExists(deep));
  // Existing levels are fine, and so is doing it again.
  ForceDirectoryPath(deep);
  ForceDirectoryPath(Path(fs::path("a") / "d"));
  EXPECT_TRUE(DirectoryExists(Path(fs::path("a") / "d")));
  ForceDirectoryPath(u"");
  EXPECT_EQ(CurrentDirectory(), cwd);
}

TEST_F(UtilsFileTest, ForceDirectoryPathRefusesAFileInTheWay) {
  Write("plain", "x");
  const std::u16string blocked = Path("plain");
  try {
    ForceDirectoryPath(Path(fs::path("plain") / "sub"));
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_NE(e.Message().find(blocked), std::u16string::npos) << e.what();
    EXPECT_NE(e.ErrorCode, 0);
  }
  EXPECT_TRUE(FileExists(blocked));
  EXPECT_FALSE(DirectoryExists(Path(fs::path("plain") / "sub")));
}

TEST_F(UtilsFileTest, ChangeDirectory) {
  const std::u16string cwd = CurrentDirectory();
  ASSERT_TRUE(ChangeDirectory(Dir_.u16string()));
  EXPECT_TRUE(fs::equivalent(fs::path(CurrentDirectory()), Dir_));
  EXPECT_FALSE(ChangeDirectory(Path("missing")));
  ASSERT_TRUE(ChangeDirectory(cwd));
  EXPECT_EQ(CurrentDirectory(), cwd);
}

TEST_F(UtilsFileTest, ExistenceChecks) {
  Write("f.txt", "x");
  EXPECT_TRUE(FileExists(Path("f.txt")));
  EXPECT_FALSE(DirectoryExists(Path("f.txt")));
  EXPECT_TRUE(DirectoryExists(Dir_.u16string()));
  EXPECT_FALSE(FileExists(Dir_.u16string()));
  EXPECT_FALSE(FileExists(Path("none")));
  EXPECT_FALSE(FileExists(u""));
  EXPECT_FALSE(DirectoryExists(u""));
}

TEST_F(UtilsFileTest, TempFileName) {
  const std::u16string plain = TempFileName(u"vxtest", u"");
  ASSERT_FALSE(plain.empty());
  EXPECT_TRUE(FileExists(plain));
  EXPECT_EQ(fs::file_size(fs::path(plain)), 0u);
  const std::u16string name = fs::path(plain).filename().u16string();
  EXPECT_EQ(name.substr(0, 3), u"vxt");
  fs::remove(fs::path(plain));

  const std::u16string withExt = TempFileName(u"vx", u"xml");
  ASSERT_FALSE(withExt.empty());
  EXPECT_EQ(fs::path(withExt).extension().u16string(), u".xml");
  EXPECT_FALSE(FileExists(withExt));
  // The placeholder the system made is gone again.
  EXPECT_FALSE(FileExists(RemoveExtension(withExt) + u".tmp"));
}

TEST_F(UtilsFileTest, CopyFileTo) {
  Write("src.txt", "payload");
  Write("old.txt", "old content that is longer");
  EXPECT_TRUE(CopyFileTo(Path("src.txt"), Path("old.txt"), false));
  EXPECT_EQ(Read("old.txt"), "payload");
  // Without CreateFolders a missing directory fails; with it the levels are made.
  EXPECT_FALSE(CopyFileTo(Path("src.txt"), Path(fs::path("n") / "m" / "t.txt"), false));
  EXPECT_TRUE(CopyFileTo(Path("src.txt"), Path(fs::path("n") / "m" / "t.txt"), true));
  EXPECT_EQ(Read(fs::path("n") / "m" / "t.txt"), "payload");
  EXPECT_FALSE(CopyFileTo(Path("missing.txt"), Path("t2.txt"), true));
  Write("blocker", "x");
  EXPECT_FALSE(CopyFileTo(Path("src.txt"), Path(fs::path("blocker") / "t.txt"), true));
}

TEST_F(UtilsFileTest, IsReadOnlyFile) {
  Write("ro.txt", "x");
  EXPECT_FALSE(IsReadOnlyFile(Path("ro.txt")));
  fs::permissions(Dir_ / "ro.txt",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_TRUE(IsReadOnlyFile(Path("ro.txt")));
  EXPECT_FALSE(IsReadOnlyFile(Path("missing.txt")));
}

TEST_F(UtilsFileTest, FileDateTimeIsLocalLastWrite) {
  Write("t.txt", "x");
  const TDateTime before = Now();
  Write("t.txt", "y");
  const TDateTime stamp = FileDateTime(Path("t.txt"));
  const TDateTime after = Now();
  constexpr double kTwoSeconds = 2.0 / 86400;
  EXPECT_GE(stamp, before - kTwoSeconds);
  EXPECT_LE(stamp, after + kTwoSeconds);
  EXPECT_EQ(FileDateTime(Path("missing.txt")), 0);
}

}  // namespace
}  // namespace vx
