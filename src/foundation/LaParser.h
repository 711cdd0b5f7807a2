// Tokenizers: TLaWideParser and TLaAnsiParser split a text at a separator character,
// TLaWideWhiteSpaceParser splits at runs of whitespace.
//
// Token loop: read NextToken while not Eof. Two separators in a row give an empty token;
// a separator at the very end gives no trailing empty token; the empty text gives none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/Classes.h"

namespace vx {

class TLaParser : public TObject {
 public:
  std::u16string ClassName() const override { return u"TLaParser"; }

  // 1-based index of the next character to read; values below 1 are taken as 1.
  int Position() const { return Position_; }
  void SetPosition(int Value) { Position_ = Value < 1 ? 1 : Value; }
  // The text's length plus one.
  int Size() const { return Size_; }
  bool Eof() const { return Position_ >= Size_; }

  // Advances over tab, line feed, carriage return and space.
  virtual void SkipWhiteSpace() = 0;

 protected:
  int Position_ = 1;
  int Size_ = 1;
};

class TLaWideParser : public TLaParser {
 public:
  TLaWideParser(std::u16string Text, char16_t Separator);

  std::u16string ClassName() const override { return u"TLaWideParser"; }

  // Stores the text and starts again at position 1.
  void SetText(std::u16string Text);
  const std::u16string& Text() const { return Text_; }
  char16_t Separator() const { return Separator_; }
  void SetSeparator(char16_t Value) { Separator_ = Value; }

  // The characters up to the next separator (or the end); the position moves past it.
  std::u16string NextToken();
  void SkipWhiteSpace() override;
  // The character at the position, advancing; U+0000 at Eof (without moving).
  char16_t NextChar();
  // NextToken as an integer; EConvertError when it is not one.
  int32_t NextInteger();
  // NextToken as an integer, or Default when it is not one.
  int32_t NextIntegerDef(int32_t Default);

 private:
  std::u16string Text_;
  char16_t Separator_;
};

class TLaAnsiParser : public TLaParser {
 public:
  TLaAnsiParser(std::string Text, char Separator);

  std::u16string ClassName() const override { return u"TLaAnsiParser"; }

  void SetText(std::string Text);
  const std::string& Text() const { return Text_; }
  char Separator() const { return Separator_; }
  void SetSeparator(char Value) { Separator_ = Value; }

  std::string NextToken();
  void SkipWhiteSpace() override;

 private:
  std::string Text_;
  char Separator_;
};

// Splits at runs of tab, space, no-break space, line feed and carriage return.
class TLaWideWhiteSpaceParser : public TObject {
 public:
  explicit TLaWideWhiteSpaceParser(std::u16string Text = std::u16string());

  std::u16string ClassName() const override { return u"TLaWideWhiteSpaceParser"; }

  // Stores the text, its leading whitespace going to PrecedingWhiteSpace.
  void SetText(std::u16string Text);
  // The text not yet read.
  const std::u16string& Text() const { return Text_; }
  // The whitespace in front of the next token: after SetText the text's leading
  // whitespace, after NextToken the run that followed the token.
  const std::u16string& PrecedingWhiteSpace() const { return PrecedingWhiteSpace_; }

  // The next token, or "" when no text remains.
  std::u16string NextToken();
  // 0 for an empty token; else the token as a 64-bit integer, truncated to 32 bits.
  // EConvertError when it is not a number.
  int32_t NextInteger();

 private:
  std::u16string Text_;
  std::u16string PrecedingWhiteSpace_;
};

}  // namespace vx
