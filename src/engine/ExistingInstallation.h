// What the setup learns from the files of an existing installation: the spelling
// dictionaries by file name, the user-interface language files by extension, and the
// installation directory from the uninstall command. Portable: the detection itself
// (registry and directory walk) is TInstaller's.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vx {

// A spelling dictionary the tool ships: its file name and the language code it serves.
struct TSpellCheckerData {
  const char16_t* FileName;
  const char16_t* Code;
};

// Names the dictionary files both in the payload and in an installation.
extern const std::array<TSpellCheckerData, 14> kSpellCheckers;

// The language code of the dictionary FileName (its name part, compared without regard to
// case), or "" for a file that is no dictionary of ours.
std::u16string DictionaryLanguageCode(std::u16string_view FileName);

// The language code the languages list uses for the language file extension Ext (a Windows
// language code without the dot): "CHT" is Traditional Chinese, "zh.tra"; any other text goes
// through the locale table, so "" for text that is no Windows language code.
std::u16string LanguageCodeOfExtension(std::u16string_view Ext);
// The same for the extension of FileName; "" without one.
std::u16string LanguageCodeOfFile(std::u16string_view FileName);

// The directory of the program an uninstall command names. Surrounding double quotes are
// dropped first (setups before this one wrote the command unquoted); the directory keeps its
// backslash only when it is a drive's root. "" for an empty command.
std::u16string UninstallDirectory(std::u16string_view UninstallString);

}  // namespace vx
