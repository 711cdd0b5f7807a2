#include "engine/ExistingInstallation.h"

#include <gtest/gtest.h>

#include "rtl/SysUtils.h"

namespace vx {
namespace {

TEST(DictionaryLanguageCode, FileNamePartWithoutRegardToCase) {
  const struct {
    const char16_t* FileName;
    const char16_t* Code;
  } cases[] = {
      {u"SpellUS.lex", u"en-US"},
      {u"spellus.lex", u"en-US"},
      {u"SPELLGER.LEX", u"de"},
      {u"C:\\Program Files\\Vexilon 2008\\SpellSVE.lex", u"sv"},
      {u"dicts/SpellCRO.lex", u"hr"},
      {u"MyWords.lex", u""},
      {u"SpellGER", u""},
      {u"SpellGER.lex.bak", u""},
      {u"", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DictionaryLanguageCode(c.FileName), c.Code) << ToUtf8(c.FileName);
}

TEST(DictionaryLanguageCode, EveryDictionaryHasItsOwnCode) {
  for (const TSpellCheckerData& row : kSpellCheckers) {
    EXPECT_EQ(DictionaryLanguageCode(row.FileName), row.Code) << ToUtf8(row.FileName);
    for (const TSpellCheckerData& other : kSpellCheckers)
      if (&row != &other) {
        EXPECT_NE(std::u16string(row.Code), other.Code);
      }
  }
}

TEST(LanguageCodeOfFile, AsTheLanguagesListNamesThem) {
  const struct {
    const char16_t* FileName;
    const char16_t* Code;
  } cases[] = {
      {u"Vexilon.DEU", u"de-DE"},
      {u"Vexilon.fra", u"fr-FR"},
      // The locale table calls it Taiwan's Chinese; the list offers the script.
      {u"Vexilon.CHT", u"zh.tra"},
      {u"Vexilon.CHS", u"zh-CN"},
      {u"C:\\Vx.1\\Vexilon.FIN", u"fi-FI"},
      {u"Vexilon.exe", u""},
      {u"Vexilon.vxo", u""},
      {u"Vexilon.chm", u""},
      {u"Vexilon", u""},
      {u"C:\\Vx.DEU\\Vexilon", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LanguageCodeOfFile(c.FileName), c.Code) << ToUtf8(c.FileName);
  EXPECT_EQ(LanguageCodeOfExtension(u"CHT"), u"zh.tra");
  EXPECT_EQ(LanguageCodeOfExtension(u"DEU"), u"de-DE");
  EXPECT_EQ(LanguageCodeOfExtension(u""), u"");
}

TEST(UninstallDirectory, QuotedAndUnquotedCommands) {
  const struct {
    const char16_t* Command;
    const char16_t* Directory;
  } cases[] = {
      // Written by this setup.
      {u"\"D:\\My Tools\\Vexilon 2008\\VxUninstall.exe\"", u"D:\\My Tools\\Vexilon 2008"},
      // Written by earlier setups.
      {u"D:\\My Tools\\Vexilon 2008\\VxUninstall.exe", u"D:\\My Tools\\Vexilon 2008"},
      {u"\"C:\\VxUninstall.exe\"", u"C:\\"},
      {u"C:\\VxUninstall.exe", u"C:\\"},
      {u"\"\\\\server\\share\\Vx\\VxUninstall.exe\"", u"\\\\server\\share\\Vx"},
      // Only the quoted program counts, not what follows it.
      {u"\"C:\\Vx\\VxUninstall.exe\" /quiet", u"C:\\Vx"},
      {u"\"C:\\Vx\\VxUninstall.exe", u"C:\\Vx"},
      {u"VxUninstall.exe", u""},
      {u"\"\"", u""},
      {u"", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UninstallDirectory(c.Command), c.Directory) << ToUtf8(c.Command);
}

}  // namespace
}  // namespace vx
