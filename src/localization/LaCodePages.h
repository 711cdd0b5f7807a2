// The code-page table: 148 encodings with their Windows numbers, Internet names, kinds and
// which of them the system and the multi-language service (MLang) convert; and the script
// table the locale codes use for their script part.
//
// Creating the process-wide table (CodePageDatas, on first use) also tells string
// conversion which code pages go through MLang only and which may fall back to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/Classes.h"
#include "rtl/EnumSet.h"
#include "rtl/StringList.h"

namespace vx {

// Scripts: ids 0 to 29.
struct TLaScriptData {
  std::u16string Name;  // display name, from the string table
  std::u16string LongName;
  std::u16string ShortName;  // the script part of locale codes
  std::u16string IsoCodes;   // ISO 15924 codes, ";" between several
};
inline constexpr int kScriptCount = 30;

// The row of Id (taken modulo 128); Exception "GetScriptData not implemented" above 29.
TLaScriptData GetScriptData(int Id);
std::u16string ScriptShortName(int Id);
// The first id whose short name equals Text ignoring case; Default for "" or no match.
int ScriptByShortName(std::u16string_view Text, int Default);
// The first three parts of Text split at Separator; missing parts are empty.
void SplitCode(std::u16string_view Text, char16_t Separator, std::u16string& First,
               std::u16string& Second, std::u16string& Third);

// Encoding kinds.
inline constexpr uint8_t ekUtf8 = 0;  // UTF-8 and UTF-7
inline constexpr uint8_t ekUtf16LE = 1;
inline constexpr uint8_t ekUtf16BE = 2;
inline constexpr uint8_t ekWindows = 4;
inline constexpr uint8_t ekIso = 5;
inline constexpr uint8_t ekMac = 6;
inline constexpr uint8_t ekDos = 7;
inline constexpr uint8_t ekEbcdic = 8;
inline constexpr uint8_t ekOther = 9;  // also the answer for names the table lacks

enum TLaCodePageFlag : uint8_t {
  cpInstalled,  // the system converts it
  cpConverter,  // the multi-language service converts it
};
using TLaCodePageFlags = TEnumSet<TLaCodePageFlag>;

class TLaCodePageObject : public TObject {
 public:
  TLaCodePageObject();
  std::u16string ClassName() const override { return u"TLaCodePageObject"; }

  uint8_t Kind = ekOther;
  uint8_t Index = 0;
  const std::unique_ptr<TStringList> Names;  // the first is the preferred name
  std::u16string Language;                   // language code of single-language pages
  std::u16string Description;
  uint8_t Script = 0;
  TLaCodePageFlags Availability;
  int32_t CodePage = 0;

  // Some name equals Text, ignoring case.
  bool HasName(std::u16string_view Text) const;
  // Some name equals Text once both lose their spaces, "-" and "_", ignoring case.
  bool HasLooseName(std::u16string_view Text) const;
  std::u16string PreferredName() const;
  // Appends each ";"-separated part of Text as a name.
  void SetNames(std::u16string_view Text);
};

class TLaCodePageDatas : public TObject {
 public:
  static constexpr int kCount = 148;

  // The 148 objects, empty until Fill.
  TLaCodePageDatas();
  ~TLaCodePageDatas() override;
  std::u16string ClassName() const override { return u"TLaCodePageDatas"; }

  int Count() const { return kCount; }
  // ERangeError outside 0..147.
  TLaCodePageObject* Items(int Index) const;

  // 0 and unknown numbers give null.
  TLaCodePageObject* FindById(int32_t CodePage) const;
  // Exact names first, then loose ones; "" gives null.
  TLaCodePageObject* FindByName(std::u16string_view Name) const;
  std::u16string CodePageName(int32_t CodePage) const;
  int32_t CodePageId(std::u16string_view Name) const;
  uint8_t EncodingKind(std::u16string_view Name) const;
  TLaCodePageFlags Availability(int32_t CodePage) const;
  // The flags are exactly {converter}.
  bool IsConverterOnly(int32_t CodePage) const;
  // Code page 50000 (user defined) is ignored.
  void MarkAvailable(int32_t CodePage, TLaCodePageFlag Flag);
  // Writes the rows, clears the flags, marks what the system has installed and what the
  // multi-language service reports.
  void Fill();

 private:
  std::vector<std::unique_ptr<TLaCodePageObject>> Items_;
};

// The process-wide table, created and filled on first use.
TLaCodePageDatas& CodePageDatas();

}  // namespace vx
