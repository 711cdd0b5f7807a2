#include "engine/ExistingInstallation.h"

#include "localization/LaLocaleData.h"
#include "rtl/SysUtils.h"

namespace vx {

const std::array<TSpellCheckerData, 14> kSpellCheckers{{
    {u"SpellUS.lex", u"en-US"},
    {u"SpellUK.lex", u"en-GB"},
    {u"SpellCZ.lex", u"cs"},
    {u"SpellDAN.lex", u"da"},
    {u"SpellGER.lex", u"de"},
    {u"SpellESP.lex", u"es"},
    {u"SpellFRA.lex", u"fr"},
    {u"SpellCRO.lex", u"hr"},
    {u"SpellITA.lex", u"it"},
    {u"SpellNL.lex", u"nl"},
    {u"SpellPL.lex", u"pl"},
    {u"SpellRU.lex", u"ru"},
    {u"SpellSLO.lex", u"sl"},
    {u"SpellSVE.lex", u"sv"},
}};

namespace {

size_t NameStart(std::u16string_view Path) {
  const size_t p = Path.find_last_of(u"\\/:");
  return p == std::u16string_view::npos ? 0 : p + 1;
}

}  // namespace

std::u16string DictionaryLanguageCode(std::u16string_view FileName) {
  const std::u16string_view name = FileName.substr(NameStart(FileName));
  for (const TSpellCheckerData& row : kSpellCheckers)
    if (SameText(name, row.FileName)) return row.Code;
  return {};
}

std::u16string LanguageCodeOfExtension(std::u16string_view Ext) {
  // The locale table knows "CHT" as Taiwan's Chinese; the languages list offers the
  // script, and an upgrade must find the same code there.
  if (Ext == u"CHT") return u"zh.tra";
  return LocaleDatas().WindowsCodeToCode(Ext);
}

std::u16string LanguageCodeOfFile(std::u16string_view FileName) {
  const std::u16string_view name = FileName.substr(NameStart(FileName));
  const size_t dot = name.rfind(u'.');
  if (dot == std::u16string_view::npos) return {};
  return LanguageCodeOfExtension(name.substr(dot + 1));
}

std::u16string UninstallDirectory(std::u16string_view UninstallString) {
  std::u16string_view command = UninstallString;
  if (command.size() >= 2 && command.front() == u'"') {
    const size_t close = command.find(u'"', 1);
    command = command.substr(1, close == std::u16string_view::npos ? std::u16string_view::npos
                                                                   : close - 1);
  }
  size_t end = NameStart(command);
  // "C:\VxUninstall.exe" lives in "C:\"; "C:\Tools\VxUninstall.exe" in "C:\Tools".
  if (end > 1 && command[end - 1] == u'\\' && command[end - 2] != u':' && command[end - 2] != u'\\')
    --end;
  return std::u16string(command.substr(0, end));
}

}  // namespace vx
