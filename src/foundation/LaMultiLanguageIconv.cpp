// Native backend of the conversion functions: glibc iconv stands in for both the system's
// conversion and MLang, so that the text and XML libraries build and test on Linux.
//
// What the emulation keeps from the Windows build (the part the routing depends on):
// - the system conversion refuses the stateful ISO-2022 pages (50220-50229) and does not
//   list them as installed, while the MLang stand-in converts them: they are converter-only,
//   as under Wine;
// - the system conversion refuses conversion flags (error 1004) for the pages Windows
//   documents as flag-less, and unknown code pages with error 87;
// - the MLang stand-in answers general failure for a code page it cannot convert.
// Only the Windows build has: the real service's list of code pages (here: the code pages of
// the table below that iconv opens), the system's best-fit mappings and default characters
// (here: "?" for a character the code page lacks, U+FFFD for an invalid byte), and the
// system's own character classes (here: a table of the main alphabetic blocks).
#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "foundation/LaMultiLanguage.h"

namespace vx::conv {

namespace {

struct TIconvName {
  uint32_t CodePage;
  const char* Name;
};

// The code pages of the code-page table that glibc's iconv knows.
constexpr TIconvName kIconvNames[] = {
    {1252, "CP1252"},
    {1250, "CP1250"},
    {1251, "CP1251"},
    {1253, "CP1253"},
    {1254, "CP1254"},
    {1255, "CP1255"},
    {1256, "CP1256"},
    {1257, "CP1257"},
    {1258, "CP1258"},
    {874, "CP874"},
    {932, "CP932"},
    {936, "CP936"},
    {949, "CP949"},
    {950, "CP950"},
    {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},
    {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"},
    {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"},
    {28599, "ISO-8859-9"},
    {28603, "ISO-8859-13"},
    {28605, "ISO-8859-15"},
    {38598, "ISO-8859-8"},
    {50220, "ISO-2022-JP"},
    {50221, "ISO-2022-JP"},
    {50222, "ISO-2022-JP"},
    {50225, "ISO-2022-KR"},
    {50227, "ISO-2022-CN"},
    {50229, "ISO-2022-CN-EXT"},
    {20269, "ISO6937"},
    {10000, "MACINTOSH"},
    {10007, "MAC-CYRILLIC"},
    {10017, "MAC-UK"},
    {10029, "MAC-CENTRALEUROPE"},
    {10079, "MAC-IS"},
    {437, "IBM437"},
    {708, "ASMO-708"},
    {737, "CP737"},
    {775, "IBM775"},
    {850, "IBM850"},
    {852, "IBM852"},
    {855, "IBM855"},
    {857, "IBM857"},
    {858, "IBM858"},
    {860, "IBM860"},
    {861, "IBM861"},
    {862, "IBM862"},
    {863, "IBM863"},
    {864, "IBM864"},
    {865, "IBM865"},
    {866, "IBM866"},
    {869, "IBM869"},
    {37, "IBM037"},
    {500, "IBM500"},
    {870, "IBM870"},
    {875, "IBM875"},
    {1026, "IBM1026"},
    {1047, "IBM1047"},
    {1140, "IBM1140"},
    {1141, "IBM1141"},
    {1142, "IBM1142"},
    {1143, "IBM1143"},
    {1144, "IBM1144"},
    {1145, "IBM1145"},
    {1146, "IBM1146"},
    {1147, "IBM1147"},
    {1148, "IBM1148"},
    {1149, "IBM1149"},
    {20273, "IBM273"},
    {20277, "IBM277"},
    {20278, "IBM278"},
    {20280, "IBM280"},
    {20284, "IBM284"},
    {20285, "IBM285"},
    {20290, "IBM290"},
    {20297, "IBM297"},
    {20420, "IBM420"},
    {20423, "IBM423"},
    {20424, "IBM424"},
    {20871, "IBM871"},
    {20880, "IBM880"},
    {20905, "IBM905"},
    {21025, "IBM1025"},
    {50930, "IBM930"},
    {50933, "IBM933"},
    {50935, "IBM935"},
    {50937, "IBM937"},
    {50939, "IBM939"},
    {1361, "JOHAB"},
    {20127, "ANSI_X3.4-1968"},
    {20866, "KOI8-R"},
    {21866, "KOI8-U"},
    {20932, "EUC-JP"},
    {20936, "GB2312"},
    {51932, "EUC-JP"},
    {51936, "EUC-CN"},
    {51949, "EUC-KR"},
    {51950, "EUC-TW"},
    {54936, "GB18030"},
    {65000, "UTF-7"},
    {65001, "UTF-8"},
    {1200, "UTF-16LE"},
    {1201, "UTF-16BE"},
};

constexpr uint32_t kUtf16 = 1200;
constexpr const char* kHostUtf16 =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

const char* IconvName(uint32_t CodePage) {
  // Code page 0 is the system's ANSI code page; the native build stands in for an English
  // (Western European) system.
  if (CodePage == 0) CodePage = 1252;
  for (const TIconvName& n : kIconvNames)
    if (n.CodePage == CodePage) return n.Name;
  return nullptr;
}

// The stateful pages go through MLang only, as on Wine.
bool IsMLangOnly(uint32_t CodePage) {
  return CodePage >= 50220 && CodePage <= 50229;
}

// The system has no 8-bit conversion for the UTF-16 forms.
bool IsSystemCodePage(uint32_t CodePage) {
  return IconvName(CodePage) && !IsMLangOnly(CodePage) && CodePage != 1200 && CodePage != 1201;
}

// Code pages for which Windows accepts no conversion flags.
bool RejectsFlags(uint32_t CodePage) {
  return CodePage == 42 || (CodePage >= 50220 && CodePage <= 50229) || CodePage == 52936 ||
         CodePage == 54936 || (CodePage >= 57002 && CodePage <= 57011) || CodePage == 65000 ||
         CodePage == 65001;
}

class TIconv {
 public:
  TIconv(const char* To, const char* From) : Cd_(iconv_open(To, From)) {}
  ~TIconv() {
    if (Valid()) iconv_close(Cd_);
  }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;

  bool Valid() const { return Cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of In; an invalid or incomplete input unit (Unit bytes) is replaced:
  // by Replacement when it is given (already in the target encoding), else by converting
  // Fallback (in the source encoding) through the same state, else it is dropped.
  std::string Run(std::string_view In, size_t Unit, std::string_view Replacement,
                  std::string_view Fallback) {
    std::string out;
    out.resize(In.size() * 2 + 16);
    size_t used = 0;
    char* inp = const_cast<char*>(In.data());
    size_t inLeft = In.size();
    auto step = [&](char** src, size_t* srcLeft) -> size_t {
      for (;;) {
        char* outp = out.data() + used;
        size_t outLeft = out.size() - used;
        const size_t r = iconv(Cd_, src, srcLeft, &outp, &outLeft);
        const int err = errno;
        used = static_cast<size_t>(outp - out.data());
        if (r != static_cast<size_t>(-1)) return 0;
        if (err != E2BIG) return static_cast<size_t>(err);
        out.resize(out.size() * 2);
      }
    };
    while (inLeft > 0) {
      if (step(&inp, &inLeft) == 0) break;
      // EILSEQ or EINVAL: replace one unit and go on.
      const size_t skip = std::min(Unit, inLeft);
      inp += skip;
      inLeft -= skip;
      if (!Replacement.empty()) {
        out.resize(std::max(out.size(), used + Replacement.size()));
        std::memcpy(out.data() + used, Replacement.data(), Replacement.size());
        used += Replacement.size();
      } else if (!Fallback.empty()) {
        char* fp = const_cast<char*>(Fallback.data());
        size_t fLeft = Fallback.size();
        step(&fp, &fLeft);
      }
    }
    step(nullptr, nullptr);  // back to the initial shift state (ISO-2022's final escape)
    out.resize(used);
    return out;
  }

 private:
  iconv_t Cd_;
};

std::u16string BytesToText(const std::string& Bytes) {
  std::u16string text(Bytes.size() / 2, u'\0');
  std::memcpy(text.data(), Bytes.data(), text.size() * 2);
  return text;
}

const std::string_view kReplacementUtf16 = std::endian::native == std::endian::little
                                               ? std::string_view("\xFD\xFF", 2)
                                               : std::string_view("\xFF\xFD", 2);
const std::string_view kQuestionUtf16 = std::endian::native == std::endian::little
                                            ? std::string_view("?\0", 2)
                                            : std::string_view("\0?", 2);

// Bytes of CodePage to UTF-16; false when iconv does not know it.
bool DecodeBytes(std::string_view Bytes, uint32_t CodePage, std::u16string& Text) {
  const char* name = IconvName(CodePage);
  if (!name) return false;
  TIconv cd(kHostUtf16, name);
  if (!cd.Valid()) return false;
  const size_t unit = CodePage == 1200 || CodePage == 1201 ? 2 : 1;
  Text = BytesToText(cd.Run(Bytes, unit, kReplacementUtf16, {}));
  return true;
}

bool EncodeText(std::u16string_view Text, uint32_t CodePage, std::string& Bytes) {
  const char* name = IconvName(CodePage);
  if (!name) return false;
  TIconv cd(name, kHostUtf16);
  if (!cd.Valid()) return false;
  const std::string_view in(reinterpret_cast<const char*>(Text.data()), Text.size() * 2);
  Bytes = cd.Run(in, 2, {}, kQuestionUtf16);
  return true;
}

class TIconvSession : public TMLangSession {
 public:
  int32_t Initialize(uint32_t SrcCodePage, uint32_t DstCodePage) override {
    Src_ = SrcCodePage;
    Dst_ = DstCodePage;
    return kOk;
  }

  int32_t ToUnicode(const char* Src, uint32_t& SrcSize, char16_t* Dst, uint32_t& DstSize) override {
    std::u16string text;
    if (Dst_ != kUtf16 || !DecodeBytes(std::string_view(Src, SrcSize), Src_, text)) {
      SrcSize = DstSize = 0;
      return kFail;
    }
    return Deliver(text.data(), text.size(), Dst, DstSize);
  }

  int32_t FromUnicode(const char16_t* Src, uint32_t& SrcSize, char* Dst,
                      uint32_t& DstSize) override {
    std::string bytes;
    if (Src_ != kUtf16 || !EncodeText(std::u16string_view(Src, SrcSize), Dst_, bytes)) {
      SrcSize = DstSize = 0;
      return kFail;
    }
    return Deliver(bytes.data(), bytes.size(), Dst, DstSize);
  }

  // Stands in for the service's list: the table's code pages that iconv converts.
  int32_t EnumCodePages(const TCodePageCallback& Callback) override {
    for (const TIconvName& n : kIconvNames) {
      TIconv cd(kHostUtf16, n.Name);
      if (cd.Valid()) Callback(n.CodePage, FromAsciiName(n.Name), std::u16string());
    }
    return kOk;
  }

 private:
  // Writes the whole result when it fits; otherwise only reports the size it needs (what
  // Wine's converter does for the stateful pages).
  template <class T>
  static int32_t Deliver(const T* Data, size_t Count, T* Dst, uint32_t& DstSize) {
    if (Dst && DstSize >= Count) std::copy(Data, Data + Count, Dst);
    DstSize = static_cast<uint32_t>(Count);
    return kOk;
  }
  static std::u16string FromAsciiName(const char* Name) {
    return std::u16string(Name, Name + std::strlen(Name));
  }

  uint32_t Src_ = 0;
  uint32_t Dst_ = 0;
};

struct TRange {
  char16_t First, Last;
};

// The main alphabetic blocks (letters and the syllabaries/ideographs), not every letter.
constexpr TRange kAlphaRanges[] = {
    {u'A', u'Z'},     {u'a', u'z'},     {0x00AA, 0x00AA}, {0x00B5, 0x00B5}, {0x00BA, 0x00BA},
    {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x02C1}, {0x0370, 0x0373}, {0x0376, 0x0377},
    {0x037B, 0x037D}, {0x0386, 0x0386}, {0x0388, 0x03FF}, {0x0400, 0x0481}, {0x048A, 0x052F},
    {0x0531, 0x0556}, {0x0561, 0x0587}, {0x05D0, 0x05EA}, {0x0620, 0x064A}, {0x0671, 0x06D3},
    {0x0904, 0x0939}, {0x0E01, 0x0E30}, {0x10A0, 0x10FF}, {0x1100, 0x11FF}, {0x1E00, 0x1FBC},
    {0x3041, 0x3096}, {0x30A1, 0x30FA}, {0x3105, 0x312F}, {0x3131, 0x318E}, {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A},
    {0xFF66, 0xFFDC},
};
constexpr TRange kDigitRanges[] = {
    {u'0', u'9'}, {0x0660, 0x0669}, {0x06F0, 0x06F9}, {0x0966, 0x096F}, {0xFF10, 0xFF19},
};

template <size_t N>
bool InRanges(const TRange (&Ranges)[N], char16_t C) {
  for (const TRange& r : Ranges)
    if (C >= r.First && C <= r.Last) return true;
  return false;
}

}  // namespace

void StartMLangService() {}

std::unique_ptr<TMLangSession> CreateMLangSession() {
  return std::make_unique<TIconvSession>();
}

bool SystemToUnicode(std::string_view Bytes, uint32_t CodePage, std::u16string& Text,
                     uint32_t& Error) {
  Text.clear();
  if (!IsSystemCodePage(CodePage) || !DecodeBytes(Bytes, CodePage, Text)) {
    Error = kErrorInvalidParameter;
    return false;
  }
  return true;
}

int SystemFromUnicode(std::u16string_view Text, uint32_t CodePage, bool WithFlags,
                      std::string& Bytes, uint32_t& Error) {
  Bytes.clear();
  if (!IsSystemCodePage(CodePage)) {
    Error = kErrorInvalidParameter;
    return 0;
  }
  if (WithFlags && RejectsFlags(CodePage)) {
    Error = kErrorInvalidFlags;
    return 0;
  }
  if (!EncodeText(Text, CodePage, Bytes)) {
    Error = kErrorInvalidParameter;
    return 0;
  }
  return static_cast<int>(Bytes.size()) + 1;
}

void EnumInstalledCodePages(const std::function<void(uint32_t CodePage)>& Callback) {
  for (const TIconvName& n : kIconvNames) {
    if (!IsSystemCodePage(n.CodePage)) continue;
    TIconv cd(kHostUtf16, n.Name);
    if (cd.Valid()) Callback(n.CodePage);
  }
}

bool SystemIsAlpha(char16_t C) {
  return InRanges(kAlphaRanges, C);
}

bool SystemIsAlphaNumeric(char16_t C) {
  return SystemIsAlpha(C) || InRanges(kDigitRanges, C);
}

}  // namespace vx::conv
