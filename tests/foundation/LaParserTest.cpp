#include "foundation/LaParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/Exception.h"

namespace vx {
namespace {

template <class TParser, class TString>
std::vector<TString> Tokens(TParser& Parser) {
  std::vector<TString> result;
  while (!Parser.Eof()) result.push_back(Parser.NextToken());
  return result;
}

// The same cases for both widths; the 8-bit text is the ASCII form of the 16-bit one.
struct TokenCase {
  std::string Text;
  std::vector<std::string> Tokens;
};
const TokenCase kTokenCases[] = {
    {"", {}},
    {"path", {"path"}},  // no separator: the whole text
    {"a;b;c", {"a", "b", "c"}},
    {"a;;b", {"a", "", "b"}},
    {"a;", {"a"}},  // no trailing empty token
    {";", {""}},
    {";a", {"", "a"}},
    {";;", {"", ""}},
    {" a ; b ", {" a ", " b "}},  // tokens are not trimmed
};

TEST(LaParser, WideTokenLoop) {
  for (const TokenCase& c : kTokenCases) {
    TLaWideParser parser(FromAscii(c.Text), u';');
    std::vector<std::u16string> expected;
    for (const std::string& t : c.Tokens) expected.push_back(FromAscii(t));
    EXPECT_EQ((Tokens<TLaWideParser, std::u16string>(parser)), expected) << c.Text;
    EXPECT_EQ(parser.NextToken(), u"") << "after the end";
  }
}

TEST(LaParser, AnsiTokenLoop) {
  for (const TokenCase& c : kTokenCases) {
    TLaAnsiParser parser(c.Text, ';');
    EXPECT_EQ((Tokens<TLaAnsiParser, std::string>(parser)), c.Tokens) << c.Text;
    EXPECT_EQ(parser.NextToken(), "");
  }
}

TEST(LaParser, EmbeddedZerosSplitLikeAnyOtherSeparator) {
  TLaAnsiParser parser(std::string("ab\0c\0", 5), '\0');
  EXPECT_EQ((Tokens<TLaAnsiParser, std::string>(parser)), (std::vector<std::string>{"ab", "c"}));
  TLaWideParser wide(std::u16string(u"x\0\0y", 4), u'\0');
  EXPECT_EQ((Tokens<TLaWideParser, std::u16string>(wide)),
            (std::vector<std::u16string>{u"x", u"", u"y"}));
}

TEST(LaParser, PositionAndSize) {
  TLaWideParser parser(u"1.22.3", u'.');
  EXPECT_EQ(parser.Size(), 7);
  EXPECT_EQ(parser.Position(), 1);
  EXPECT_EQ(parser.NextToken(), u"1");
  EXPECT_EQ(parser.Position(), 3) << "past the separator";
  EXPECT_EQ(parser.NextToken(), u"22");
  EXPECT_EQ(parser.Position(), 6);
  EXPECT_FALSE(parser.Eof());
  EXPECT_EQ(parser.NextToken(), u"3");
  EXPECT_TRUE(parser.Eof());

  parser.SetText(u"x.y");
  EXPECT_EQ(parser.Size(), 4);
  EXPECT_EQ(parser.Position(), 1);
  parser.SetPosition(3);
  EXPECT_EQ(parser.NextToken(), u"y");
  parser.SetPosition(9);
  EXPECT_EQ(parser.NextToken(), u"") << "beyond Size";
}

TEST(LaParser, NextCharStopsAtTheEnd) {
  TLaWideParser parser(u"ab", u',');
  EXPECT_EQ(parser.NextChar(), u'a');
  EXPECT_EQ(parser.NextChar(), u'b');
  EXPECT_EQ(parser.NextChar(), u'\0');
  EXPECT_EQ(parser.Position(), 3) << "does not move at the end";
  EXPECT_EQ(parser.NextChar(), u'\0');
}

TEST(LaParser, SkipWhiteSpace) {
  TLaWideParser wide(u" \t\r\n x", u',');
  wide.SkipWhiteSpace();
  EXPECT_EQ(wide.NextChar(), u'x');
  TLaWideParser nbsp(u"\u00A0x", u',');
  nbsp.SkipWhiteSpace();
  EXPECT_EQ(nbsp.Position(), 1) << "no-break space is not skipped here";
  TLaWideParser blank(u"  ", u',');
  blank.SkipWhiteSpace();
  EXPECT_TRUE(blank.Eof());

  TLaAnsiParser ansi("\n\t y;z", ';');
  ansi.SkipWhiteSpace();
  EXPECT_EQ(ansi.NextToken(), "y");
  ansi.SkipWhiteSpace();
  EXPECT_EQ(ansi.NextToken(), "z");
}

TEST(LaParser, NextInteger) {
  TLaWideParser parser(u"12,-3,x,,7", u',');
  EXPECT_EQ(parser.NextInteger(), 12);
  EXPECT_EQ(parser.NextInteger(), -3);
  try {
    parser.NextInteger();
    ADD_FAILURE() << "'x' is no integer";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'x' is not a valid integer value");
  }
  EXPECT_EQ(parser.NextIntegerDef(42), 42) << "empty token";
  EXPECT_EQ(parser.NextIntegerDef(42), 7);
  EXPECT_EQ(parser.NextIntegerDef(42), 42) << "at the end";

  TLaWideParser wrong(u"1x", u',');
  EXPECT_EQ(wrong.NextIntegerDef(-1), -1);
}

TEST(LaWhiteSpaceParser, SplitsAtRunsOfWhiteSpace) {
  TLaWideWhiteSpaceParser parser(u"   12 \t\u00A0 34\r\n ");
  EXPECT_EQ(parser.PrecedingWhiteSpace(), u"   ");
  EXPECT_EQ(parser.NextToken(), u"12");
  EXPECT_EQ(parser.PrecedingWhiteSpace(), u" \t\u00A0 ") << "in front of the next token";
  EXPECT_EQ(parser.NextToken(), u"34");
  EXPECT_EQ(parser.PrecedingWhiteSpace(), u"\r\n ");
  EXPECT_EQ(parser.NextToken(), u"");
  EXPECT_EQ(parser.NextToken(), u"");

  parser.SetText(u"one");
  EXPECT_EQ(parser.PrecedingWhiteSpace(), u"");
  EXPECT_EQ(parser.NextToken(), u"one");
  EXPECT_EQ(parser.Text(), u"");

  parser.SetText(u" \n ");
  EXPECT_EQ(parser.NextToken(), u"");
}

TEST(LaWhiteSpaceParser, NextInteger) {
  struct Case {
    std::u16string Text;
    int32_t Value;
  };
  const Case cases[] = {
      {u"", 0},
      {u"  ", 0},
      {u"-17", -17},
      {u"2147483647", 2147483647},
      {u"4294967297", 1},  // read as 64 bits, kept as the low 32
      {u"-2147483649", 2147483647},
      {u"$FF", 255},
  };
  for (const Case& c : cases) {
    TLaWideWhiteSpaceParser parser(c.Text);
    EXPECT_EQ(parser.NextInteger(), c.Value) << ToUtf8(c.Text);
  }
  TLaWideWhiteSpaceParser parser(u"5 five");
  EXPECT_EQ(parser.NextInteger(), 5);
  EXPECT_THROW(parser.NextInteger(), EConvertError);
}

}  // namespace
}  // namespace vx
