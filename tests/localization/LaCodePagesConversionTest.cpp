// String conversion as the program runs it: routed by the filled code-page table.
#include <gtest/gtest.h>

#include <string>

#include "foundation/LaMultiLanguage.h"
#include "foundation/LaString.h"
#include "localization/LaCodePages.h"
#include "rtl/Exception.h"

namespace vx {
namespace {

using namespace std::string_literals;

TEST(LaCodePagesConversion, RoutedByTheTable) {
  struct Case {
    uint32_t CodePage;
    std::u16string Text;
    std::string Bytes;
  };
  const Case cases[] = {
      {1252, u"\u00E9t\u00E9 \u20AC", "\xE9t\xE9 \x80"},
      {932, u"\u65E5\u672C\uFF71", "\x93\xFA\x96\x7B\xB1"},
      {50220, u"a\u65E5b\u672Cc", "a\x1B$BF|\x1B(Bb\x1B$BK\\\x1B(Bc"},
      {51932, u"\u65E5\u672C", "\xC6\xFC\xCB\xDC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.CodePage);
    // Whatever path the table picks, the bytes are the same.
    EXPECT_EQ(TLaString::FromUnicode(c.Text, c.CodePage), c.Bytes);
    EXPECT_EQ(TLaString::ToUnicode(c.Bytes, c.CodePage), c.Text);
    EXPECT_EQ(TLaString::FromUnicode(c.Text + u"\0"s, c.CodePage), c.Bytes + "\0"s);
  }
}

TEST(LaCodePagesConversion, ConverterOnlyPagesNeedTheService) {
  // 50220 is converter-only here, so the system's refusal does not matter...
  ASSERT_TRUE(CodePageDatas().IsConverterOnly(50220));
  std::string bytes;
  uint32_t error = 0;
  EXPECT_EQ(conv::SystemFromUnicode(u"a", 50220, false, bytes, error), 0);
  EXPECT_EQ(TLaString::FromUnicode(u"a\u65E5", 50220), "a\x1B$BF|\x1B(B");
  // ...until the service fails for good: then only the system is asked.
  EXPECT_THROW(MultiLanguage().ToUnicode("abc", 12345), Exception);
  ASSERT_FALSE(MultiLanguage().Available());
  EXPECT_THROW(TLaString::FromUnicode(u"a\u65E5", 50220), Exception);
  EXPECT_EQ(TLaString::ToUnicode("a\x1B$BF|\x1B(B", 50220), u"");
  EXPECT_EQ(TLaString::FromUnicode(u"\u00E9", 1252), "\xE9");
}

}  // namespace
}  // namespace vx
