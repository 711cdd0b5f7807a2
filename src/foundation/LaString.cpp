#include "foundation/LaString.h"

#include <algorithm>
#include <vector>

#include "foundation/LaMultiLanguage.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/FormatSettings.h"

namespace vx {

namespace {

TCodePageRouting Routing;
TSystemFromUnicode SystemFromUnicode = conv::SystemFromUnicode;

bool MLangOnly(uint32_t CodePage) {
  return Routing.MLangOnly != nullptr && Routing.MLangOnly(CodePage);
}
bool MLangFallback(uint32_t CodePage) {
  return Routing.MLangFallback != nullptr && Routing.MLangFallback(CodePage);
}

// Pieces between the zero units; n zeros give n + 1 pieces (a trailing zero an empty one).
template <class Char>
std::vector<std::basic_string_view<Char>> SplitAtZero(std::basic_string_view<Char> S) {
  std::vector<std::basic_string_view<Char>> pieces;
  size_t start = 0;
  for (;;) {
    const size_t zero = S.find(Char(0), start);
    if (zero == S.npos) break;
    pieces.push_back(S.substr(start, zero - start));
    start = zero + 1;
  }
  pieces.push_back(S.substr(start));
  return pieces;
}

std::u16string PieceToUnicode(std::string_view Piece, uint32_t CodePage) {
  if (Piece.empty()) return {};
  if (MLangOnly(CodePage) && MultiLanguage().Available())
    return MultiLanguage().ToUnicode(Piece, CodePage);
  std::u16string text;
  uint32_t error = 0;
  if (!conv::SystemToUnicode(Piece, CodePage, text, error)) return {};
  return text;
}

std::string PieceFromUnicode(std::u16string_view Piece, uint32_t CodePage) {
  if (Piece.empty()) return {};
  if (MLangOnly(CodePage) && MultiLanguage().Available())
    return MultiLanguage().FromUnicode(Piece, CodePage);
  std::string bytes;
  uint32_t error = 0;
  // The piece is not empty, so a count below 2 (the terminator alone) is no conversion.
  if (SystemFromUnicode(Piece, CodePage, true, bytes, error) >= 2) return bytes;
  // Some code pages refuse the flags: the second attempt goes without.
  error = 0;
  if (SystemFromUnicode(Piece, CodePage, false, bytes, error) >= 2) return bytes;
  if (MLangFallback(CodePage) && MultiLanguage().Available())
    return MultiLanguage().FromUnicode(Piece, CodePage);
  if (error != 0)
    throw Exception(Format(u"WideCharToMultiByte failed: %d", {static_cast<long long>(error)}));
  throw Exception(u"WideCharToMultiByte failed");
}

// Holds the process-wide decimal separator at "." and puts the user's back on every exit.
class TDotSeparator {
 public:
  TDotSeparator() : Saved_(FormatSettings().DecimalSeparator) {
    FormatSettings().DecimalSeparator = u'.';
  }
  ~TDotSeparator() { FormatSettings().DecimalSeparator = Saved_; }
  TDotSeparator(const TDotSeparator&) = delete;
  TDotSeparator& operator=(const TDotSeparator&) = delete;

 private:
  char16_t Saved_;
};

}  // namespace

TCodePageRouting SetCodePageRouting(TCodePageRouting Value) {
  return std::exchange(Routing, Value);
}

TSystemFromUnicode SetSystemFromUnicode(TSystemFromUnicode Convert) {
  return std::exchange(SystemFromUnicode, Convert ? Convert : conv::SystemFromUnicode);
}

std::u16string TLaString::ToUnicode(std::string_view Bytes, uint32_t CodePage) {
  if (Bytes.empty()) return {};
  std::u16string result;
  bool first = true;
  for (std::string_view piece : SplitAtZero(Bytes)) {
    if (!first) result += u'\0';
    first = false;
    result += PieceToUnicode(piece, CodePage);
  }
  return result;
}

std::string TLaString::FromUnicode(std::u16string_view Text, uint32_t CodePage) {
  if (Text.empty()) return {};
  std::string result;
  bool first = true;
  for (std::u16string_view piece : SplitAtZero(Text)) {
    if (!first) result += '\0';
    first = false;
    result += PieceFromUnicode(piece, CodePage);
  }
  return result;
}

double TLaString::StrToFloatDot(std::u16string_view Text) {
  TDotSeparator dot;
  return StrToFloat(Text);
}

std::u16string TLaString::FloatToStrDot(double Value) {
  try {
    TDotSeparator dot;
    return FloatToStr(Value);
  } catch (const std::exception&) {
    return {};
  }
}

bool TLaWideString::IsSpace(char16_t C) {
  return C == u'\t' || C == u' ' || C == 0x00A0;
}

bool TLaWideString::IsWhiteSpace(char16_t C) {
  return IsSpace(C) || C == u'\n' || C == u'\r';
}

bool TLaWideString::IsAllWhiteSpace(std::u16string_view S) {
  return std::all_of(S.begin(), S.end(), IsWhiteSpace);
}

bool TLaWideString::IsLetter(char16_t C) {
  return conv::SystemIsAlpha(C);
}

bool TLaWideString::IsLetterOrDigit(char16_t C) {
  return conv::SystemIsAlphaNumeric(C);
}

std::u16string TLaWideString::TrimLeft(std::u16string& S) {
  CutLeadingWhiteSpace(S);
  return S;
}

std::u16string TLaWideString::CutLeadingWhiteSpace(std::u16string& S) {
  const auto it = std::find_if_not(S.begin(), S.end(), IsWhiteSpace);
  std::u16string cut(S.begin(), it);
  S.erase(S.begin(), it);
  return cut;
}

std::u16string TLaWideString::CutTrailingWhiteSpace(std::u16string& S) {
  const auto it = std::find_if_not(S.rbegin(), S.rend(), IsWhiteSpace).base();
  std::u16string cut(it, S.end());
  S.erase(it, S.end());
  return cut;
}

std::u16string TLaWideString::CutToken(std::u16string& S, bool TrimAfter) {
  const auto it = std::find_if(S.begin(), S.end(), IsWhiteSpace);
  std::u16string token(S.begin(), it);
  S.erase(S.begin(), it);
  if (TrimAfter) CutLeadingWhiteSpace(S);
  return token;
}

std::u16string TLaWideString::CutFirst(std::u16string& S, int N) {
  const size_t n = N < 1 ? 0 : std::min(S.size(), static_cast<size_t>(N));
  std::u16string cut = S.substr(0, n);
  S.erase(0, n);
  return cut;
}

std::u16string TLaWideString::Extract(std::u16string& S, int Index, int Count) {
  if (Index < 1 || static_cast<size_t>(Index) > S.size() || Count < 1) return {};
  const size_t start = static_cast<size_t>(Index) - 1;
  const size_t n = std::min(S.size() - start, static_cast<size_t>(Count));
  std::u16string cut = S.substr(start, n);
  S.erase(start, n);
  return cut;
}

int TLaWideString::CountChar(std::u16string_view S, char16_t C) {
  return static_cast<int>(std::count(S.begin(), S.end(), C));
}

std::u16string TLaWideString::CapitalizeFirst(std::u16string_view S) {
  std::u16string result(S);
  for (char16_t& c : result)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  if (!result.empty() && result[0] >= u'a' && result[0] <= u'z')
    result[0] = static_cast<char16_t>(result[0] - u'a' + u'A');
  return result;
}

}  // namespace vx
