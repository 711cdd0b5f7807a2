#include "zip/LaZipReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ZipTestUtil.h"
#include "rtl/Streams.h"
#include "zip/ZipError.h"
#include "zip/ZipFileSystem.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vx {
namespace {

namespace fs = std::filesystem;
using namespace ziptest;

// 2021-03-04 05:06:08 UTC in 100-ns units since 1601.
constexpr int64_t kFixtureTime = (1614834368LL + 11644473600LL) * 10000000LL;

struct TFixture {
  const char* File;
  // Method numbers of hello.txt and dir/sub/data.bin as listed.
  uint16_t HelloMethod;
  uint16_t DataMethod;
};

const TFixture kFixtures[] = {
    {"infozip.zip", 0, 8},       {"infozip_stored.zip", 0, 0}, {"infozip_zipcrypto.zip", 0, 8},
    {"infozip_zip64.zip", 0, 8}, {"infozip_stream.zip", 8, 8}, {"7z_aes128.zip", 99, 99},
    {"7z_aes192.zip", 99, 99},   {"7z_aes256.zip", 99, 99},    {"7z_zipcrypto.zip", 0, 8},
    {"python_zip64.zip", 8, 0},  {"python_stream.zip", 8, 8},
};

const TLaZipEntry* Find(const TLaZipReader& r, const std::u16string& name) {
  for (const TLaZipEntry& e : r.Entries())
    if (e.FileName == name) return &e;
  return nullptr;
}

std::string Decoded(TLaZipReader& r, const std::u16string& name) {
  for (int64_t i = 0; i < r.Count(); ++i) {
    if (r.Entries()[static_cast<size_t>(i)].FileName == name) {
      TMemoryStream m;
      r.UnZipToStream(i, m);
      return std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
    }
  }
  ADD_FAILURE() << "no entry";
  return {};
}

TEST(ZipReaderTest, ReadsWhatRealArchiversWrite) {
  for (const TFixture& f : kFixtures) {
    SCOPED_TRACE(f.File);
    for (bool fromMemory : {false, true}) {
      const std::string bytes = Fixture(f.File);
      TReadOnlyMemoryStream memory(bytes.data(), static_cast<int64_t>(bytes.size()));
      TLaZipReader r;
      if (fromMemory) {
        r.Open(memory, FromUtf8(f.File));
      } else {
        r.OpenFile(FixturePath(f.File));
      }
      r.Password = "secret";
      const TLaZipEntry* hello = Find(r, u"hello.txt");
      const TLaZipEntry* data = Find(r, u"dir/sub/data.bin");
      ASSERT_TRUE(hello && data);
      EXPECT_EQ(hello->UncompressedSize, 14u);
      EXPECT_EQ(hello->Method, f.HelloMethod);
      EXPECT_EQ(data->UncompressedSize, 70000u);
      EXPECT_EQ(data->Method, f.DataMethod);
      EXPECT_EQ(Decoded(r, u"hello.txt"), kHello);
      EXPECT_EQ(Decoded(r, u"dir/sub/data.bin"), DataBin());
      EXPECT_NO_THROW(r.Test());
    }
  }
}

TEST(ZipReaderTest, DecodesUtf8AndCodePage437Names) {
  TLaZipReader r;
  r.OpenFile(FixturePath("python_names.zip"));
  ASSERT_EQ(r.Count(), 2);
  EXPECT_EQ(r.Entries()[0].FileName, u"caf\u00e9/na\u00efve.txt");
  EXPECT_EQ(r.Entries()[1].FileName, u"M\u00fcller.txt");
}

TEST(ZipReaderTest, UnsupportedMethodsAreNamed) {
  for (const auto& [file, text] : {std::pair{"7z_bzip2.zip", "method 12 (BZIP2)"},
                                   std::pair{"7z_lzma.zip", "method 14 (LZMA)"}}) {
    TScratchDir dir;
    TLaZipReader r;
    r.OpenFile(FixturePath(file));
    r.DestDir = dir.U16();
    try {
      r.UnZip();
      ADD_FAILURE() << file;
    } catch (const EZipError& e) {
      EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("dir/sub/data.bin"), std::string::npos);
    }
    EXPECT_EQ(dir.Listing(), std::vector<std::string>{}) << file;
  }
}

TEST(ZipReaderTest, ExtractsBelowDestDirWithEventsTimesAndDirectories) {
  TScratchDir dir;
  TLaZipReader r;
  r.OpenFile(FixturePath("infozip.zip"));
  r.DestDir = dir.U16();
  std::vector<std::u16string> started;
  std::vector<std::u16string> ended;
  std::vector<int> percents;
  int pumped = 0;
  r.OnProcessMessages = [&] { ++pumped; };
  r.OnStartUnZip = [&](int64_t, std::u16string& name, bool& skip) {
    EXPECT_FALSE(skip);
    EXPECT_FALSE(fs::exists(fs::path(name)));  // before anything is written
    started.push_back(name);
  };
  r.OnEndUnZip = [&](int64_t index, const std::u16string& name) {
    EXPECT_EQ(fs::file_size(fs::path(name)),
              r.Entries()[static_cast<size_t>(index)].UncompressedSize);
    ended.push_back(name);
  };
  r.OnTotalPercentDone = [&](int p) { percents.push_back(p); };
  EXPECT_EQ(r.UnZip(), 3);

  const fs::path root = dir.Path();
  const std::vector<std::u16string> files = {(root / "hello.txt").u16string(),
                                             (root / "dir" / "empty.txt").u16string(),
                                             (root / "dir" / "sub" / "data.bin").u16string()};
  EXPECT_EQ(started, files);
  EXPECT_EQ(ended, files);
  EXPECT_EQ(pumped, r.Count());
  ASSERT_FALSE(percents.empty());
  EXPECT_EQ(percents.front(), 0);
  EXPECT_EQ(percents.back(), 100);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_EQ(dir.Listing(), (std::vector<std::string>{"dir", "dir/empty.txt", "dir/sub",
                                                     "dir/sub/data.bin", "empty", "hello.txt"}));
  EXPECT_EQ(ReadFileBytes(root / "dir" / "sub" / "data.bin"), DataBin());
  EXPECT_EQ(zipfs::GetFileInfo((root / "hello.txt").u16string()).ModTime, kFixtureTime);
}

TEST(ZipReaderTest, SlowEntriesRepeatThePercentageAfterTheInterval) {
  // Each entry takes longer than the interval: the percentage comes again even where the
  // entries before did not move it; without an interval it only ever grows.
  struct TCase {
    std::chrono::milliseconds Interval;
    bool Repeats;
  };
  for (const TCase& c : {TCase{std::chrono::milliseconds(1), true}, TCase{{}, false}}) {
    TScratchDir dir;
    TLaZipReader r;
    r.OpenFile(FixturePath("infozip.zip"));
    r.DestDir = dir.U16();
    r.ProgressInterval = c.Interval;
    r.OnStartUnZip = [](int64_t, std::u16string&, bool&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    };
    std::vector<int> percents;
    r.OnTotalPercentDone = [&](int p) { percents.push_back(p); };
    r.UnZip();
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    const bool repeats = std::adjacent_find(percents.begin(), percents.end()) != percents.end();
    EXPECT_EQ(repeats, c.Repeats) << percents.size();
  }
}

TEST(ZipReaderTest, SkipAndChangedNameFromTheStartEvent) {
  TScratchDir dir;
  TLaZipReader r;
  r.OpenFile(FixturePath("infozip_stored.zip"));
  r.DestDir = dir.U16();
  int ends = 0;
  r.OnStartUnZip = [&](int64_t index, std::u16string& name, bool& skip) {
    if (r.Entries()[static_cast<size_t>(index)].FileName == u"hello.txt")
      name = (dir.Path() / "renamed.txt").u16string();
    else
      skip = true;
  };
  r.OnEndUnZip = [&](int64_t, const std::u16string&) { ++ends; };
  EXPECT_EQ(r.UnZip(), 1);
  EXPECT_EQ(ends, 1);
  // Directory entries are still made; skipped files and their directories are not.
  EXPECT_EQ(dir.Listing(), (std::vector<std::string>{"dir", "dir/sub", "renamed.txt"}));
}

TEST(ZipReaderTest, WithoutRecreateDirsEveryFileLandsInDestDir) {
  TScratchDir dir;
  TLaZipReader r;
  r.OpenFile(FixturePath("infozip_stored.zip"));
  r.DestDir = dir.U16();
  r.RecreateDirs = false;
  r.UnZip();
  EXPECT_EQ(dir.Listing(), (std::vector<std::string>{"data.bin", "empty.txt", "hello.txt"}));
}

struct TOverwriteCase {
  TZipOverwriteMode Mode;
  int ExistingAgeDays;  // negative: the existing file is newer than the entry
  bool ReadOnly;
  bool Replaced;
};

TEST(ZipReaderTest, OverwriteModesAndReadOnlyFiles) {
  using M = TZipOverwriteMode;
  const TOverwriteCase cases[] = {
      {M::Always, 1, false, true},    {M::Always, -1, false, true},   {M::Never, 1, false, false},
      {M::IfNewer, 365, false, true}, {M::IfNewer, -1, false, false}, {M::Always, 1, true, false},
  };
  for (const TOverwriteCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Mode) * 100 + c.ExistingAgeDays + (c.ReadOnly ? 1000 : 0));
    TScratchDir dir;
    const fs::path target = dir.Path() / "hello.txt";
    std::ofstream(target, std::ios::binary) << "old";
    const int64_t existingTicks = kFixtureTime - int64_t{c.ExistingAgeDays} * 86400 * 10000000;
    // The file clock's epoch differs between libraries: move the time by a difference.
    const int64_t nowTicks = zipfs::GetFileInfo(target.u16string()).ModTime;
    fs::last_write_time(target,
                        fs::last_write_time(target) +
                            std::chrono::duration_cast<fs::file_time_type::duration>(
                                std::chrono::nanoseconds((existingTicks - nowTicks) * 100)));
    if (c.ReadOnly)
      fs::permissions(target,
                      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    TLaZipReader r;
    r.OpenFile(FixturePath("infozip_stored.zip"));
    r.DestDir = dir.U16();
    r.OverwriteMode = c.Mode;
    r.UnZip();
    EXPECT_EQ(ReadFileBytes(target), c.Replaced ? kHello : "old");
  }
}

TEST(ZipReaderTest, AppliesStoredPermissions) {
  TScratchDir dir;
  const std::string zip = BuildZip({{"ro.txt", "x", 0, 0100444}, {"rw.txt", "y", 0, 0100644}});
  TReadOnlyMemoryStream stream(zip.data(), static_cast<int64_t>(zip.size()));
  TLaZipReader r;
  r.Open(stream, u"perm.zip");
  r.DestDir = dir.U16();
  r.UnZip();
  auto writable = [&](const char* name) {
    return (fs::status(dir.Path() / name).permissions() & fs::perms::owner_write) !=
           fs::perms::none;
  };
  EXPECT_FALSE(writable("ro.txt"));
  EXPECT_TRUE(writable("rw.txt"));
}

#ifndef _WIN32
TEST(ZipReaderTest, UnixModesAreMaskedByTheUmaskWithoutSetIdBitsOrLinks) {
  struct TModeCase {
    const char* Name;
    uint32_t Stored;
    mode_t Expected;  // under umask 027
  };
  const TModeCase cases[] = {
      {"plain.txt", 0100644, 0640},
      {"tool.sh", 0100777, 0750},
      {"setuid", 0104755, 0750},
      {"setgid", 0102775, 0750},
      {"sticky", 0101777, 0750},
      {"untyped", 0000755, 0750},
      // A symbolic link is written as a file holding the target, with ordinary permissions.
      {"link", 0120777, 0640},
  };
  std::vector<TSpec> specs;
  for (const TModeCase& c : cases) specs.push_back({c.Name, "target.txt", 0, c.Stored});
  const std::string zip = BuildZip(specs);
  TScratchDir dir;
  TReadOnlyMemoryStream stream(zip.data(), static_cast<int64_t>(zip.size()));
  TLaZipReader r;
  r.Open(stream, u"modes.zip");
  r.DestDir = dir.U16();
  {
    // The umask is the process's: restored also when the extraction fails.
    struct TUmask {
      mode_t Saved = umask(027);
      ~TUmask() { umask(Saved); }
    } mask;
    r.UnZip();
  }
  for (const TModeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    struct stat st;
    ASSERT_EQ(lstat((dir.Path() / c.Name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, c.Expected);
    EXPECT_EQ(ReadFileBytes(dir.Path() / c.Name), "target.txt");
  }
}
#endif

// A file is made under its own name only in a directory no one else can have written to:
// one this extraction made, or one the OnWriteInPlace handler vouches for. Anywhere else,
// and over an existing file, it is written beside the target and moved into place. Seen
// from inside the write, which the entry's size spreads over several progress steps.
TEST(ZipReaderTest, WritesInPlaceOnlyWhereNoOneElseCanHaveWritten) {
  struct TCase {
    const char* Name;
    bool DirectoryThere;
    bool FileThere;
    int Handler;  // -1: none; else what OnWriteInPlace answers
    bool InPlace;
  };
  const TCase cases[] = {
      {"a directory the extraction made", false, false, -1, true},
      {"a directory that was there", true, false, -1, false},
      {"the handler refuses a directory the extraction made", false, false, 0, false},
      {"the handler vouches for a directory that was there", true, false, 1, true},
      {"a file that was there is replaced", true, true, 1, false},
  };
  const std::string data(1 << 20, 'v');
  const std::string zip = BuildZip({{"d/big.bin", data}});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScratchDir dir;
    if (c.DirectoryThere) fs::create_directories(dir.Path() / "d");
    if (c.FileThere) std::ofstream(dir.Path() / "d" / "big.bin", std::ios::binary) << "old";
    TReadOnlyMemoryStream stream(zip.data(), static_cast<int64_t>(zip.size()));
    TLaZipReader r;
    r.Open(stream, u"big.zip");
    r.DestDir = dir.U16();
    if (c.Handler >= 0)
      r.OnWriteInPlace = [&](int64_t, const std::u16string&) { return c.Handler == 1; };
    bool sawTarget = false, sawTemporary = false;
    r.OnCheckAbort = [&] {
      for (const std::string& name : dir.Listing()) {
        if (name == "d/big.bin" && ReadFileBytes(dir.Path() / name) != "old") sawTarget = true;
        if (name.find("vxzip-") != std::string::npos) sawTemporary = true;
      }
      return false;
    };
    EXPECT_EQ(r.UnZip(), 1);
    EXPECT_EQ(sawTarget, c.InPlace);
    EXPECT_EQ(sawTemporary, !c.InPlace);
    EXPECT_EQ(dir.Listing(), (std::vector<std::string>{"d", "d/big.bin"}));
    EXPECT_EQ(ReadFileBytes(dir.Path() / "d" / "big.bin"), data);
  }
}

#ifndef _WIN32
// Even in a directory the extraction made, a link planted at a file's name before the file
// is made (by whoever could write there after all) is replaced, never followed.
TEST(ZipReaderTest, ALinkPlantedInADirectoryItMadeIsNotFollowed) {
  TScratchDir dir;
  fs::create_directories(dir.Path() / "elsewhere");
  const fs::path planted = dir.Path() / "elsewhere" / "planted.txt";
  const std::string zip = BuildZip({{"d/a.txt", "a"}, {"d/b.txt", "b"}});
  TReadOnlyMemoryStream stream(zip.data(), static_cast<int64_t>(zip.size()));
  TLaZipReader r;
  r.Open(stream, u"links.zip");
  r.DestDir = dir.U16();
  r.OnCreateFile = [&](int64_t, const std::u16string& FName) {
    if (FName.size() >= 5 && FName.substr(FName.size() - 5) == u"b.txt")
      fs::create_symlink(planted, dir.Path() / "d" / "b.txt");
  };
  EXPECT_EQ(r.UnZip(), 2);
  EXPECT_FALSE(fs::exists(planted)) << "written through the link";
  EXPECT_FALSE(fs::is_symlink(dir.Path() / "d" / "b.txt"));
  EXPECT_EQ(ReadFileBytes(dir.Path() / "d" / "b.txt"), "b");
}
#endif

TEST(ZipReaderTest, AbortStopsTheRemainingEntries) {
  TScratchDir dir;
  TLaZipReader r;
  r.OpenFile(FixturePath("infozip.zip"));
  r.DestDir = dir.U16();
  int started = 0;
  r.OnStartUnZip = [&](int64_t, std::u16string&, bool&) { ++started; };
  r.OnCheckAbort = [&] { return started >= 1; };
  EXPECT_EQ(r.UnZip(), 0);  // hello.txt was abandoned while written
  EXPECT_EQ(started, 1);
  EXPECT_EQ(dir.Listing(), std::vector<std::string>{});
}

TEST(ZipReaderTest, BadPasswordEventGetsThePasswordInUseAndKeepsANewOne) {
  for (const char* file : {"7z_aes256.zip", "infozip_zipcrypto.zip"}) {
    SCOPED_TRACE(file);
    TScratchDir dir;
    TLaZipReader r;
    r.OpenFile(FixturePath(file));
    r.DestDir = dir.U16();
    r.Password = "first";
    std::vector<std::string> offered;
    r.OnBadPassword = [&](int64_t, std::string& password) {
      offered.push_back(password);
      password = offered.size() == 1 ? "second" : "secret";
    };
    EXPECT_EQ(r.UnZip(), 3);
    // Asked twice for the first encrypted entry, never again: "secret" was kept.
    EXPECT_EQ(offered, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(r.Password, "secret");
    EXPECT_EQ(ReadFileBytes(dir.Path() / "dir" / "sub" / "data.bin"), DataBin());
  }
}

TEST(ZipReaderTest, UnchangedPasswordSkipsEncryptedEntriesSilently) {
  for (const char* file : {"7z_aes128.zip", "7z_zipcrypto.zip"}) {
    SCOPED_TRACE(file);
    TScratchDir dir;
    TLaZipReader r;
    r.OpenFile(FixturePath(file));
    r.DestDir = dir.U16();
    int asked = 0;
    r.OnBadPassword = [&](int64_t, std::string&) { ++asked; };
    EXPECT_EQ(r.UnZip(), 0);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(dir.Listing(), (std::vector<std::string>{"dir", "dir/sub"}));
  }
}

TEST(ZipReaderTest, TestFailsOnAWrongPasswordNamingTheEntry) {
  TLaZipReader r;
  r.OpenFile(FixturePath("7z_aes192.zip"));
  r.Password = "wrong";
  try {
    r.Test();
    FAIL();
  } catch (const EZipError& e) {
    EXPECT_NE(std::string(e.what()).find("\"dir/empty.txt\""), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("password"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace vx
