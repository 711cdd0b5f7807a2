#include "zip/VxZipTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ZipTestUtil.h"

namespace vx {
namespace {

using namespace ziptest;

struct TRun {
  int Code;
  std::string Out;
  std::string Err;
};

TRun RunTool(std::vector<std::u16string> args) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunVxZip(args, out, err);
  return {code, out.str(), err.str()};
}

TEST(VxZipToolTest, ListPrintsSizesMethodAndStoredName) {
  const TRun r = RunTool({u"list", FixturePath("python_names.zip")});
  EXPECT_EQ(r.Code, 0);
  EXPECT_EQ(r.Out, "14\t16\t8\tcaf\xc3\xa9/na\xc3\xafve.txt\n14\t16\t8\tM\xc3\xbcller.txt\n");
  const TRun aes = RunTool({u"list", FixturePath("7z_aes128.zip")});
  EXPECT_NE(aes.Out.find("70000\t622\t99\tdir/sub/data.bin\n"), std::string::npos) << aes.Out;
}

TEST(VxZipToolTest, TestAndExtractReportThroughTheExitCode) {
  TScratchDir dir;
  const std::u16string out = dir.U16();
  struct TCase {
    std::vector<std::u16string> Args;
    int Code;
    const char* Err;
  };
  const TCase cases[] = {
      {{u"test", u"-p", u"secret", FixturePath("7z_aes192.zip")}, 0, ""},
      {{u"test", u"-p", u"nope", FixturePath("7z_aes192.zip")}, 1, "\"dir/empty.txt\""},
      {{u"test", FixturePath("7z_lzma.zip")}, 1, "LZMA"},
      {{u"test", FixturePath("missing.zip")}, 1, "missing.zip"},
      {{u"extract", u"-p", u"nope", FixturePath("infozip_zipcrypto.zip"), out}, 1, "\"hello.txt\""},
      {{u"extract", u"-p", u"secret", FixturePath("infozip_zipcrypto.zip"), out}, 0, ""},
      {{u"list"}, 2, "usage"},
      {{u"frobnicate", FixturePath("infozip.zip")}, 2, "usage"},
      {{u"extract", FixturePath("infozip.zip")}, 2, "usage"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Args[0]) + " " + std::to_string(c.Args.size()));
    const TRun r = RunTool(c.Args);
    EXPECT_EQ(r.Code, c.Code) << r.Err;
    EXPECT_NE(r.Err.find(c.Err), std::string::npos) << r.Err;
  }
  EXPECT_EQ(ReadFileBytes(dir.Path() / "dir" / "sub" / "data.bin"), DataBin());
}

// Spoils the stored data of Entry in the fixture File at byte At (after any encryption
// header, so that the right password still passes its check).
std::string SpoiledFixture(const char* file, const char* entry, size_t at) {
  std::string zip = Fixture(file);
  zip[StoredData(zip, entry).Offset + at] ^= 0x40;
  return zip;
}

// Forty central entries that all point at the first entry's local header.
std::string OverlappingEntries() {
  std::vector<TSpec> specs;
  for (int i = 0; i < 40; ++i)
    specs.push_back({"f" + std::to_string(i), std::string(1000, 'x'), 8});
  std::string zip = BuildZip(specs);
  for (size_t at = zip.find("PK\x01\x02"); at != std::string::npos;
       at = zip.find("PK\x01\x02", at + 4))
    Set32(zip, at + 42, 0);
  return zip;
}

TEST(VxZipToolTest, RefusesDamagedAndHostileArchivesNamingWhatIsWrong) {
  std::string missingEntry = BuildZip({{"a.txt", "a"}, {"b.txt", "b"}});
  Set16(missingEntry, missingEntry.size() - 14, 3);
  Set16(missingEntry, missingEntry.size() - 12, 3);
  struct TCase {
    const char* What;
    std::string Zip;
    const char* Command;
    std::vector<const char*> Texts;  // in the message, after the archive's path
    const char* Refused;             // the file of the refused entry, which must not appear
  };
  const TCase cases[] = {
      {"entry missing from the directory",
       missingEntry,
       "test",
       {"is damaged: its end of central directory record declares 3 entries, but its central "
        "directory holds 2"},
       nullptr},
      {"entries sharing their data",
       OverlappingEntries(),
       "extract",
       {"\"f1\"", "is damaged: its data overlaps another entry's"},
       "f1"},
      {"AES entry damaged, right password",
       SpoiledFixture("7z_aes256.zip", "hello.txt", 16 + 2 + 3),
       "extract",
       {"\"hello.txt\"", "is damaged: its authentication code does not match"},
       "hello.txt"},
      {"traditional entry damaged after the password was proven",
       SpoiledFixture("infozip_zipcrypto.zip", "dir/sub/data.bin", 12 + 100),
       "test",
       {"\"dir/sub/data.bin\"", "is damaged: its"},
       nullptr},
      {"device name with a superscript digit",
       BuildZip({{"COM\xfd.txt", "x"}}),
       "extract",
       {"\"COM\xc2\xb2.txt\"", "reserved device name"},
       nullptr},
      {"name ending in a dot",
       BuildZip({{"dir/foo.", "x"}}),
       "extract",
       {"\"dir/foo.\"", "ends with a dot or a blank"},
       "dir"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TScratchDir dir;
    const std::filesystem::path archive = dir.Path() / "bad.zip";
    std::ofstream(archive, std::ios::binary) << c.Zip;
    const std::filesystem::path out = dir.Path() / "out";
    std::filesystem::create_directory(out);
    std::vector<std::u16string> args = {FromUtf8(c.Command), u"-p", u"secret", archive.u16string()};
    if (std::string(c.Command) == "extract") args.push_back(out.u16string());
    const TRun r = RunTool(args);
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Err.rfind("vxzip: ", 0), 0u) << r.Err;
    EXPECT_NE(r.Err.find(ToUtf8(archive.u16string())), std::string::npos) << r.Err;
    for (const char* text : c.Texts) EXPECT_NE(r.Err.find(text), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find("password"), std::string::npos) << r.Err;
    if (c.Refused != nullptr) {
      EXPECT_FALSE(std::filesystem::exists(out / c.Refused));
    }
  }
}

}  // namespace
}  // namespace vx
