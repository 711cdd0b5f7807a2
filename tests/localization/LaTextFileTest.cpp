#include "localization/LaTextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/TempDirTest.h"
#include "rtl/SysUtils.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class TextFileTest : public test::TempDirTest {
 protected:
  TextFileTest() : TempDirTest("vx-textfile-") {}
  void TearDown() override {
    // A test leaves its target read-only; make it removable again.
    std::error_code ec;
    fs::permissions(Dir / "target.txt", fs::perms::owner_all, ec);
    TempDirTest::TearDown();
  }
  // Every line of a file, read with the encoding set beforehand.
  std::vector<std::u16string> Lines(TLaTextFile& file, const std::string& bytes) {
    Put("in.txt", bytes);
    file.Open(PathOf("in.txt"));
    std::vector<std::u16string> lines;
    while (!file.Eof()) lines.push_back(file.ReadLine());
    return lines;
  }
  size_t FileCount() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(Dir), {}));
  }
};

using L = std::vector<std::u16string>;

TEST_F(TextFileTest, DetectsEncodingFromMarkOrXmlStart) {
  struct Case {
    const char* Name;
    std::string Bytes;
    TLaTextEncoding Before, After;
    bool Detected, Bom;
    L Expected;
  };
  const Case cases[] = {
      {"utf-8 mark", "\xEF\xBB\xBF\xC3\xA4\r\nb", teAnsi, teUtf8, true, true, {u"\u00E4", u"b"}},
      {"utf-16le mark", std::string("\xFF\xFE\xE4\x00\n\x00", 6), teAnsi, teUtf16LE, true, true,
       {u"\u00E4"}},
      {"utf-16be mark", std::string("\xFE\xFF\x20\xAC", 4), teAnsi, teUtf16BE, true, true,
       {u"\u20AC"}},
      {"xml utf-16le", std::string("<\0a\0", 4), teAnsi, teUtf16LE, true, false, {u"<a"}},
      {"xml utf-16be", std::string("\0<\0a", 4), teUtf8, teUtf16BE, true, false, {u"<a"}},
      {"no mark keeps utf-8", "\xC3\xA4", teUtf8, teUtf8, false, false, {u"\u00E4"}},
      {"no mark keeps ansi", "\xC3\xA4", teAnsi, teAnsi, false, false, {u"\u00C3\u00A4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TLaTextFile file;
    file.SetEncoding(c.Before);
    file.SetCodePage(1252);
    EXPECT_EQ(Lines(file, c.Bytes), c.Expected);
    EXPECT_EQ(file.Encoding(), c.After);
    EXPECT_EQ(file.EncodingDetected(), c.Detected);
    EXPECT_EQ(file.HasBom(), c.Bom);
  }
}

TEST_F(TextFileTest, EveryLineBreakFormEndsOneLine) {
  TLaTextFile file;
  EXPECT_EQ(Lines(file, "a\r\nb\n\rc\rd\ne\r\n\r\nf"),
            (L{u"a", u"b", u"c", u"d", u"e", u"", u"f"}));
  EXPECT_EQ(file.LineBreaks(), (TLaLineBreaks{lbCR, lbLF}));
  TLaTextFile keep;
  keep.SetKeepLineBreaks(true);
  EXPECT_EQ(Lines(keep, "a\r\nb\rc"), (L{u"a\r\n", u"b\r", u"c"}));
  TLaTextFile wide;
  EXPECT_EQ(Lines(wide, std::string("\xFF\xFE" "a\0\r\0\n\0b\0\n\0\r\0", 14)), (L{u"a", u"b"}));
}

TEST_F(TextFileTest, LinesLongerThanTheBufferComeWhole) {
  // Two and a half buffers of each; the second line starts at an odd offset, so a two-byte
  // character straddles every buffer boundary in it.
  constexpr size_t kLength = TLaTextFile::kBufferSize * 5 / 2;
  const std::string line(kLength, 'x');
  TLaTextFile file;
  file.SetEncoding(teUtf8);
  std::string accented;
  for (size_t i = 0; i < kLength / 2; ++i) accented += "\xC3\xA4";
  const L lines = Lines(file, line + "\n" + accented);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::u16string(kLength, u'x'));
  EXPECT_EQ(lines[1], std::u16string(kLength / 2, u'\u00E4'));
}

TEST_F(TextFileTest, DelimiterSplitsBeforeEachDelimiter) {
  Put("in.xml", "<a>\r\ntext<b/><c>");
  TLaTextFile file(PathOf("in.xml"));
  EXPECT_EQ(file.ReadLine(u'<'), u"<a>\r\ntext");
  EXPECT_EQ(file.ReadLine(u'<'), u"<b/>");
  EXPECT_EQ(file.PeekChar(), u'<');
  EXPECT_EQ(file.ReadLine(u'<'), u"<c>");
  EXPECT_TRUE(file.Eof());
  EXPECT_EQ(file.LineBreaks(), (TLaLineBreaks{lbCR, lbLF})) << "noted in delimiter mode too";
}

TEST_F(TextFileTest, InvalidUtf8RaisesWithPositionAndBytes) {
  struct Case {
    std::string Line;
    int64_t Position;
  };
  const Case cases[] = {
      {"x\xE2\x28\xA1", 3},         // bad continuation byte
      {"ab\x80", 3},                // continuation byte as lead
      {"\xE2\x82", 3},              // cut short by the end of the line
      {"\xF4\x90\x80\x80", 1},      // above U+10FFFF
      {"ok\xF8\x88\x80\x80\x80", 3} // no such lead byte
  };
  for (const Case& c : cases) {
    TLaTextFile file;
    file.SetEncoding(teUtf8);
    Put("bad.txt", c.Line + "\nnext");
    file.Open(PathOf("bad.txt"));
    try {
      file.ReadLine();
      ADD_FAILURE() << "no exception for " << c.Line.size();
    } catch (const EUft8Exception& e) {
      EXPECT_EQ(e.Message(), u"Invalid UTF-8 string");
      EXPECT_EQ(e.Position, c.Position);
      EXPECT_EQ(e.Data, c.Line);
      TStringList details;
      e.GetDetails(details);
      ASSERT_EQ(details.Count(), 1);
      EXPECT_EQ(details.Strings(0), u"in position " + IntToStr(c.Position));
    }
    EXPECT_EQ(file.ReadLine(), u"next") << "the bad line is consumed";
  }
  EXPECT_EQ(DecodeUtf8Line("\xC0\xAF\xF0\x9F\x98\x80"), u"/\U0001F600") << "overlong accepted";
}

TEST_F(TextFileTest, TruncatedUtf16EndsCleanly) {
  TLaTextFile file;
  EXPECT_EQ(Lines(file, std::string("\xFF\xFE" "a\0\n\0b", 7)), (L{u"a"}));
  EXPECT_TRUE(file.Eof());
}

TEST_F(TextFileTest, PeekCharLooksAheadWithoutConsuming) {
  Put("in.txt", "\xEF\xBB\xBF\xC3\xA4\xE2\x82\xAC" "b");
  TLaTextFile file(PathOf("in.txt"));
  EXPECT_EQ(file.PeekChar(1), u'\u20AC');
  EXPECT_EQ(file.PeekChar(0), u'\u00E4');
  EXPECT_EQ(file.PeekChar(2), u'b');
  EXPECT_EQ(file.PeekChar(3), u'\0');
  EXPECT_EQ(file.ReadLine(), u"\u00E4\u20ACb");

  Put("sjis.txt", "\x93\xfa" "a");  // "日a" in Shift-JIS: the lead byte makes one character
  TLaTextFile sjis;
  sjis.SetCodePage(932);
  sjis.Open(PathOf("sjis.txt"));
  EXPECT_EQ(sjis.PeekChar(1), u'a');
}

TEST_F(TextFileTest, PeekCharReachesPastTheBuffer) {
  // Fillers, then one character starting at byte Offset, then 100 other fillers: looking at
  // that character needs more bytes than one buffer holds, and must still leave the whole
  // input readable.
  struct Case {
    const char* Name;
    TLaTextEncoding Encoding;
    uint32_t CodePage;
    std::string Mark, Filler, Char, After;
    char16_t Peeked;
  };
  const Case cases[] = {
      {"utf-8 two bytes", teUtf8, 0, "", "x", "\xC3\xA4", "y", u'\u00E4'},
      {"utf-8 three bytes", teUtf8, 0, "\xEF\xBB\xBF", "x", "\xE2\x82\xAC", "y", u'\u20AC'},
      {"utf-16le", teAnsi, 0, "\xFF\xFE", std::string("x\0", 2), "\xAC\x20", std::string("y\0", 2),
       u'\u20AC'},
      {"utf-16be", teUtf16BE, 0, "", std::string("\0x", 2), "\x20\xAC", std::string("\0y", 2),
       u'\u20AC'},
      {"shift-jis", teAnsi, 932, "", "x", "\x93\xFA", "y", u'\u65E5'},
      {"single byte", teAnsi, 1252, "", "x", "\xE4", "y", u'\u00E4'},
  };
  for (const Case& c : cases) {
    constexpr size_t kBuffer = TLaTextFile::kBufferSize;
    for (size_t offset = kBuffer - 6; offset <= kBuffer + 4; ++offset) {
      if ((offset - c.Mark.size()) % c.Filler.size() != 0) continue;
      const int before = static_cast<int>((offset - c.Mark.size()) / c.Filler.size());
      SCOPED_TRACE(std::string(c.Name) + " at " + std::to_string(offset));
      std::string bytes = c.Mark;
      for (int i = 0; i < before; ++i) bytes += c.Filler;
      bytes += c.Char;
      for (int i = 0; i < 100; ++i) bytes += c.After;
      Put("in.txt", bytes);
      TLaTextFile file;
      file.SetEncoding(c.Encoding);
      file.SetCodePage(c.CodePage);
      file.Open(PathOf("in.txt"));
      EXPECT_EQ(file.PeekChar(before), c.Peeked);
      const int last = before + 100;
      EXPECT_EQ(file.PeekChar(last), u'y');
      EXPECT_EQ(file.PeekChar(last + 1), u'\0') << "the end";
      std::u16string expected(static_cast<size_t>(before), u'x');
      expected += c.Peeked;
      expected += std::u16string(100, u'y');
      std::u16string line;
      EXPECT_NO_THROW(line = file.ReadLine());
      EXPECT_EQ(line, expected);
      EXPECT_TRUE(file.Eof());
    }
  }
}

TEST_F(TextFileTest, WritesEveryEncodingWithItsMark) {
  struct Case {
    TLaTextEncoding Encoding;
    uint32_t CodePage;
    std::string Bytes;
  };
  const Case cases[] = {
      {teAnsi, 1252, "Z\xFC\x80\r\n"},
      {teUtf8, 0, "\xEF\xBB\xBFZ\xC3\xBC\xE2\x82\xAC\r\n"},
      {teUtf16LE, 0, std::string("\xFF\xFEZ\0\xFC\0\xAC\x20\r\0\n\0", 12)},
      {teUtf16BE, 0, std::string("\xFE\xFF\0Z\0\xFC\x20\xAC\0\r\0\n", 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Encoding);
    TLaTextFile file;
    file.SetEncoding(c.Encoding);
    file.SetCodePage(c.CodePage);
    file.Rewrite(PathOf("out.txt"));
    file.Write(u"");
    file.WriteLine(u"Z\u00FC\u20AC");
    file.Close();
    EXPECT_EQ(Get("out.txt"), c.Bytes);
    EXPECT_EQ(file.FileName(), u"");
    EXPECT_EQ(FileCount(), 1u) << "no temporary file left";
  }
}

TEST_F(TextFileTest, RewriteKeepsTheLineBreakStyleRead) {
  Put("target.txt", "one\ntwo\n");
  TLaTextFile file(PathOf("target.txt"));
  L lines;
  while (!file.Eof()) lines.push_back(file.ReadLine());
  file.Rewrite();  // the same target
  for (const auto& line : lines) file.WriteLine(line + u"!");
  file.Close();
  EXPECT_EQ(Get("target.txt"), "one!\ntwo!\n");
}

TEST_F(TextFileTest, RewriteWhileAnotherReaderIsOpen) {
  Put("target.txt", "old 1\r\nold 2\r\n");
  TLaTextFile reader(PathOf("target.txt"));
  EXPECT_EQ(reader.ReadLine(), u"old 1");
  TLaTextFile writer;
  writer.Rewrite(PathOf("target.txt"));
  writer.WriteLine(u"new");
  EXPECT_EQ(Get("target.txt"), "old 1\r\nold 2\r\n") << "untouched until Close";
  writer.Close();
  EXPECT_EQ(Get("target.txt"), "new\r\n");
  EXPECT_EQ(reader.ReadLine(), u"old 2") << "the reader goes on with what it opened";
}

TEST_F(TextFileTest, ReadOnlyTargetIsLeftAlone) {
  Put("target.txt", "keep");
  fs::permissions(Dir / "target.txt", fs::perms::owner_read | fs::perms::group_read);
  TLaTextFile file;
  file.Rewrite(PathOf("target.txt"));
  file.WriteLine(u"new");
  try {
    file.Close();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              u"Could not create the file \"" + PathOf("target.txt") + u"\" because it is read-only");
  }
  EXPECT_EQ(Get("target.txt"), "keep");
  EXPECT_EQ(FileCount(), 1u) << "the temporary file is removed";
}

TEST_F(TextFileTest, FailedReplaceLeavesTargetAndRemovesTemporaryFile) {
  fs::create_directories(Dir / "target.txt" / "inner");  // a directory stands in the way
  TLaTextFile file;
  file.Rewrite(PathOf("target.txt"));
  const std::u16string temp = file.TempFileName();
  file.WriteLine(u"new");
  try {
    file.Close();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Could not copy the temporary \"" + temp + u"\" file to the target file \"" +
                               PathOf("target.txt") + u"\"");
  }
  EXPECT_TRUE(fs::is_directory(Dir / "target.txt" / "inner"));
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(TextFileTest, WriterLeftByAnExceptionKeepsTheTarget) {
  struct Case {
    const char* Name;
    TLaTextEncoding Encoding;
    uint32_t CodePage;
    bool FileRaises;  // the file's own conversion fails, else the caller raises
  };
  const Case cases[] = {
      {"ansi", teAnsi, 1252, false},
      {"utf-8", teUtf8, 0, false},
      {"utf-16le", teUtf16LE, 0, false},
      {"utf-16be", teUtf16BE, 0, false},
      {"unconvertible text", teAnsi, 12345, true},
  };
  const std::string old = "old 1\r\nold 2\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Put("target.txt", old);
    try {
      TLaTextFile file;
      file.SetEncoding(c.Encoding);
      file.SetCodePage(c.CodePage);
      file.Rewrite(PathOf("target.txt"));
      if (!c.FileRaises) file.WriteLine(u"new");
      file.WriteLine(u"more");
      if (!c.FileRaises) throw std::runtime_error("caller gives up");
      ADD_FAILURE() << "the conversion did not raise";
    } catch (const std::exception&) {
    }
    EXPECT_EQ(Get("target.txt"), old);
    EXPECT_EQ(FileCount(), 1u) << "no temporary file left";
  }
  {
    TLaTextFile file;
    file.Rewrite(PathOf("target.txt"));
    file.WriteLine(u"new");
  }
  EXPECT_EQ(Get("target.txt"), "new\r\n") << "a normal scope exit commits";
}

TEST_F(TextFileTest, RewriteCreatesMissingDirectories) {
  TLaTextFile file;
  file.SetEncoding(teUtf8);
  file.Rewrite((Dir / "a" / "b" / "out.txt").u16string());
  file.WriteLine(u"x");
  file.Close();
  EXPECT_EQ(Get("a/b/out.txt"), "\xEF\xBB\xBFx\r\n");
}

TEST_F(TextFileTest, MissingFileRaisesOpenError) {
  EXPECT_THROW(TLaTextFile(PathOf("missing.txt")), EFOpenError);
}

TEST_F(TextFileTest, EncodingNames) {
  struct Case {
    const char16_t* Name;
    TLaTextEncoding From;
    TLaTextEncoding Encoding;
    uint32_t CodePage;
    const char16_t* EncodingName;
    const char16_t* CharsetName;
  };
  const Case cases[] = {
      {u"UTF-8", teAnsi, teUtf8, 0, u"utf-8", u"utf-8"},
      {u"utf-16", teUtf16BE, teUtf16BE, 0, u"unicodeFFFE", u"UTF-16"},
      {u"ucs-2", teAnsi, teUtf16LE, 0, u"unicode", u"UTF-16"},
      {u"unicodeFFFE", teAnsi, teUtf16BE, 0, u"unicodeFFFE", u"UTF-16"},
      {u"windows-1251", teUtf8, teAnsi, 1251, u"windows-1251", u"windows-1251"},
      {u"no-such-charset", teAnsi, teAnsi, 0, u"windows-1252", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Name));
    TLaTextFile file;
    file.SetEncoding(c.From);
    EXPECT_EQ(file.EncodingFromName(c.Name), c.Encoding);
    file.SetEncodingName(c.Name);
    EXPECT_EQ(file.Encoding(), c.Encoding);
    EXPECT_EQ(file.CodePage(), c.CodePage);
    EXPECT_EQ(file.GetEncodingName(), c.EncodingName);
    EXPECT_EQ(file.GetCharsetName(), c.CharsetName);
  }
}

TEST_F(TextFileTest, LineBreakOfTheStyleRead) {
  TLaTextFile file;
  EXPECT_EQ(file.GetLineBreak(), u"\r\n");
  file.SetLineBreaks({lbLF});
  EXPECT_EQ(file.GetLineBreak(), u"\n");
  file.SetLineBreaks({lbCR});
  EXPECT_EQ(file.GetLineBreak(), u"\r");
}

}  // namespace
}  // namespace vx
