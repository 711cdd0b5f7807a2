#include "zip/ZipPath.h"

#include <gtest/gtest.h>

#include "rtl/SysUtils.h"

namespace vx {
namespace {

struct TNameCase {
  std::u16string Name;
  TZipNameProblem Problem;
  std::vector<std::u16string> Segments;  // for safe names
};

TEST(ZipPathTest, SplitsSafeNamesAndRefusesUnsafeOnes) {
  using P = TZipNameProblem;
  const TNameCase cases[] = {
      {u"a.txt", P::None, {u"a.txt"}},
      {u"dir/sub/a.txt", P::None, {u"dir", u"sub", u"a.txt"}},
      {u"dir\\sub\\a.txt", P::None, {u"dir", u"sub", u"a.txt"}},
      {u"dir//./a.txt", P::None, {u"dir", u"a.txt"}},
      {u"dir/../a.txt", P::None, {u"a.txt"}},
      {u"dir/", P::None, {u"dir"}},
      {u"cons/console.txt", P::None, {u"cons", u"console.txt"}},
      {u"con.d/x", P::Device, {}},
      {u"COM10", P::None, {u"COM10"}},
      {u"..a/.b", P::None, {u"..a", u".b"}},
      {u"../a.txt", P::Outside, {}},
      {u"..\\a.txt", P::Outside, {}},
      {u"dir/../../a.txt", P::Outside, {}},
      {u"dir\\..\\..\\a.txt", P::Outside, {}},
      {u"..", P::Outside, {}},
      {u"/etc/passwd", P::Absolute, {}},
      {u"\\Windows\\x", P::Absolute, {}},
      {u"\\\\server\\share\\x", P::Absolute, {}},
      {u"\\\\?\\C:\\x", P::Absolute, {}},
      {u"C:\\x", P::Absolute, {}},
      {u"c:x", P::Absolute, {}},
      {u"a.txt:stream", P::Stream, {}},
      {u"dir/a.txt::$DATA", P::Stream, {}},
      {u"CON", P::Device, {}},
      {u"dir/nul.txt", P::Device, {}},
      {u"Aux.tar.gz", P::Device, {}},
      {u"com1", P::Device, {}},
      {u"LPT9.log", P::Device, {}},
      {u"prn /x", P::Device, {}},
      // Devices Windows also knows: 0 and the superscript digits one to three.
      {u"COM0", P::Device, {}},
      {u"lpt0.txt", P::Device, {}},
      {u"COM\u00b9", P::Device, {}},
      {u"com\u00b2.log", P::Device, {}},
      {u"dir/Lpt\u00b3/x", P::Device, {}},
      {u"LPT\u00b9.tar.gz", P::Device, {}},
      {u"LPT10", P::None, {u"LPT10"}},
      // Win32 strips trailing dots and blanks: "foo." would be "foo".
      {u"foo.", P::Trailing, {}},
      {u"foo ", P::Trailing, {}},
      {u"b..", P::Trailing, {}},
      {u"dir./x", P::Trailing, {}},
      {u"dir /x", P::Trailing, {}},
      {u"dir/a.txt. ", P::Trailing, {}},
      {u"", P::Invalid, {}},
      {u"...", P::Invalid, {}},
      {u".. /x", P::Invalid, {}},
      {u"dir/. ./x", P::Invalid, {}},
  };
  for (const TNameCase& c : cases) {
    std::vector<std::u16string> segments;
    SCOPED_TRACE(ToUtf8(c.Name));
    EXPECT_EQ(SplitZipEntryName(c.Name, segments), c.Problem);
    if (c.Problem == P::None) {
      EXPECT_EQ(segments, c.Segments);
    }
  }
}

TEST(ZipPathTest, JoinsWithThePlatformSeparatorWithoutDoubling) {
  const std::u16string d(1, kZipPathDelim);
  EXPECT_EQ(JoinZipPath(u"T", {u"a", u"b.txt"}), u"T" + d + u"a" + d + u"b.txt");
  EXPECT_EQ(JoinZipPath(u"T" + d, {u"b.txt"}), u"T" + d + u"b.txt");
  EXPECT_EQ(JoinZipPath(u"", {u"a", u"b"}), u"a" + d + u"b");
  EXPECT_EQ(JoinZipPath(u"T", {}), u"T");
}

}  // namespace
}  // namespace vx
