#include "foundation/LaParser.h"

#include <limits>

#include "rtl/Exception.h"
#include "rtl/SysUtils.h"

namespace vx {

namespace {

// Separator tokenizing for both character widths; Position is 1-based and may lie
// beyond Size after the last token.
template <class TString, class TChar>
TString NextTokenOf(const TString& Text, TChar Separator, int& Position, int Size) {
  if (Text.empty() || Position > Size) return TString();
  const size_t start = static_cast<size_t>(Position - 1);
  size_t end = Text.find(Separator, start);
  if (end == TString::npos) end = Text.size();
  Position = static_cast<int>(end) + 2;
  return Text.substr(start, end - start);
}

template <class TString>
void SkipWhiteSpaceOf(const TString& Text, int& Position, int Size) {
  while (Position < Size) {
    const auto c = Text[static_cast<size_t>(Position - 1)];
    if (c != '\t' && c != '\n' && c != '\r' && c != ' ') break;
    ++Position;
  }
}

template <class TString>
int SizeOf(const TString& Text) {
  // Positions are int; a text of 2 GB characters is not a thing this program parses.
  if (Text.size() > static_cast<size_t>(std::numeric_limits<int>::max() - 2))
    throw ERangeError(u"Text too long to parse");
  return static_cast<int>(Text.size()) + 1;
}

bool IsWhiteSpace(char16_t c) {
  return c == u'\t' || c == u' ' || c == u'\u00A0' || c == u'\n' || c == u'\r';
}

// Removes and returns the leading whitespace of S.
std::u16string CutLeadingWhiteSpace(std::u16string& S) {
  size_t n = 0;
  while (n < S.size() && IsWhiteSpace(S[n])) ++n;
  std::u16string cut = S.substr(0, n);
  S.erase(0, n);
  return cut;
}

}  // namespace

// --- TLaWideParser ---

TLaWideParser::TLaWideParser(std::u16string Text, char16_t Separator) : Separator_(Separator) {
  SetText(std::move(Text));
}

void TLaWideParser::SetText(std::u16string Text) {
  Size_ = SizeOf(Text);
  Text_ = std::move(Text);
  Position_ = 1;
}

std::u16string TLaWideParser::NextToken() {
  return NextTokenOf(Text_, Separator_, Position_, Size_);
}

void TLaWideParser::SkipWhiteSpace() {
  SkipWhiteSpaceOf(Text_, Position_, Size_);
}

char16_t TLaWideParser::NextChar() {
  if (Eof()) return u'\0';
  return Text_[static_cast<size_t>(Position_++ - 1)];
}

int32_t TLaWideParser::NextInteger() {
  return StrToInt(NextToken());
}

int32_t TLaWideParser::NextIntegerDef(int32_t Default) {
  return StrToIntDef(NextToken(), Default);
}

// --- TLaAnsiParser ---

TLaAnsiParser::TLaAnsiParser(std::string Text, char Separator) : Separator_(Separator) {
  SetText(std::move(Text));
}

void TLaAnsiParser::SetText(std::string Text) {
  Size_ = SizeOf(Text);
  Text_ = std::move(Text);
  Position_ = 1;
}

std::string TLaAnsiParser::NextToken() {
  return NextTokenOf(Text_, Separator_, Position_, Size_);
}

void TLaAnsiParser::SkipWhiteSpace() {
  SkipWhiteSpaceOf(Text_, Position_, Size_);
}

// --- TLaWideWhiteSpaceParser ---

TLaWideWhiteSpaceParser::TLaWideWhiteSpaceParser(std::u16string Text) {
  SetText(std::move(Text));
}

void TLaWideWhiteSpaceParser::SetText(std::u16string Text) {
  Text_ = std::move(Text);
  PrecedingWhiteSpace_ = CutLeadingWhiteSpace(Text_);
}

std::u16string TLaWideWhiteSpaceParser::NextToken() {
  if (Text_.empty()) return std::u16string();
  CutLeadingWhiteSpace(Text_);
  size_t n = 0;
  while (n < Text_.size() && !IsWhiteSpace(Text_[n])) ++n;
  std::u16string token = Text_.substr(0, n);
  Text_.erase(0, n);
  PrecedingWhiteSpace_ = CutLeadingWhiteSpace(Text_);
  return token;
}

int32_t TLaWideWhiteSpaceParser::NextInteger() {
  const std::u16string token = NextToken();
  if (token.empty()) return 0;
  return static_cast<int32_t>(StrToInt64(token));
}

}  // namespace vx
