#include "zip/VxZipTool.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vx
