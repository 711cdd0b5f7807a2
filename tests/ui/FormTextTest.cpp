#include "ui/streams/FormText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace vx {
namespace {

TEST(FormTextTest, ParsesRecordsFlagsAndValues) {
  const TFormObject r = ParseFormText(R"(
    inherited Main: TMainForm
      Caption = 'It''s ' + #8364 + 'x'
      Tags = [a, b]
      object Ok: TButton [2]
        Left = -3
      end
      inline : TFrame1
      end
    end)",
                                      "t");
  EXPECT_EQ(r.Flags, ffInherited);
  EXPECT_EQ(r.ClassName, "TMainForm");
  ASSERT_EQ(r.Properties.size(), 2u);
  EXPECT_EQ(r.Properties[0].Value.AsText(), u"It's \u20ACx");
  EXPECT_EQ(r.Properties[0].Value.Type, vaUTF8String);
  EXPECT_EQ(r.Properties[1].Value.Set, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(r.Children.size(), 2u);
  EXPECT_EQ(r.Children[0].Flags, ffChildPos);
  EXPECT_EQ(r.Children[0].ChildPos.Int, 2);
  EXPECT_EQ(r.Children[0].Properties[0].Value.Int, -3);
  EXPECT_EQ(r.Children[1].Flags, ffInline);
  EXPECT_EQ(r.Children[1].Name, "");
}

// Up to eight digits a 32-bit pattern, up to sixteen a 64-bit one; a sign before the "$"
// negates it.
TEST(FormTextTest, HexadecimalNumbers) {
  const struct {
    const char* Text;
    int64_t Value;
  } rows[] = {
      {"$FF", 255},
      {"-$10", -16},
      {"$80000000", std::numeric_limits<int32_t>::min()},
      {"-$80000000", 2147483648LL},
      {"$7FFFFFFFFFFFFFFF", std::numeric_limits<int64_t>::max()},
      {"-$7FFFFFFFFFFFFFFF", -std::numeric_limits<int64_t>::max()},
      {"$8000000000000000", std::numeric_limits<int64_t>::min()},
  };
  for (const auto& row : rows) {
    const TFormObject r =
        ParseFormText(std::string("object A: TForm\n  Left = ") + row.Text + "\nend", "t");
    EXPECT_EQ(r.Properties.at(0).Value.Int, row.Value) << row.Text;
  }
}

TEST(FormTextTest, ErrorsNameTheLine) {
  struct Case {
    const char* Text;
    const char16_t* Message;
  };
  const Case cases[] = {
      {"object A: TForm\n  Caption = 'open\nend", u"t:2: unterminated string"},
      {"object A: TForm\n  Left = 1x\nend", u"t:2: bad number"},
      {"object A: TForm\n  Left = 1\n", u"t:3: missing 'end'"},
      {"object A: TForm\nend\nend", u"t:3: text after the last 'end'"},
      {"object A: TForm\n  object B: TButton\n  end\n  Left = 1\nend",
       u"t:4: properties come before the nested objects"},
      {"object A: TForm\n  Data = { 0 }\nend", u"t:2: odd number of binary digits"},
      {"object A: TForm\n  Left = -$8000000000000000\nend",
       u"t:2: hexadecimal number out of range"},
  };
  for (const Case& c : cases) {
    try {
      ParseFormText(c.Text, "t");
      ADD_FAILURE() << c.Text;
    } catch (const EFormTextError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

TEST(FormTextTest, TranslationReplacesValuesOfNamedObjects) {
  TFormObject r = ParseFormText(
      "object Main: TMainForm\n Caption = 'Setup'\n object Ok: TButton\n Caption = 'OK'\n "
      "end\nend",
      "form");
  const TFormTranslations t = ParseTranslations(
      "# German\n[TMainForm]\nMain.Caption = 'Installation'\nok.caption = 'Weiter'\n"
      "[TOther]\nX.Y = 1\n",
      "DEU.vxt");
  ApplyTranslation(r, t, "TMainForm", "DEU.vxt");
  EXPECT_EQ(r.Properties[0].Value.AsText(), u"Installation");
  EXPECT_EQ(r.Children[0].Properties[0].Value.AsText(), u"Weiter");

  const TFormTranslations stale =
      ParseTranslations("[TMainForm]\nMain.Caption = 'a'\nCancel.Caption = 'b'\n", "DEU.vxt");
  try {
    ApplyTranslation(r, stale, "TMainForm", "DEU.vxt");
    FAIL();
  } catch (const EFormTextError& e) {
    EXPECT_EQ(e.Message(), u"DEU.vxt:3: no object Cancel in TMainForm");
  }
  const TFormTranslations unknown = ParseTranslations("[TMainForm]\nOk.Hint = 'b'\n", "DEU.vxt");
  EXPECT_THROW(ApplyTranslation(r, unknown, "TMainForm", "DEU.vxt"), EFormTextError);
}

}  // namespace
}  // namespace vx
