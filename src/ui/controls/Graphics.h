// Colours, cursors and fonts: the integer types with identifier maps that form
// descriptions use by name (clBtnFace, crHandPoint, DEFAULT_CHARSET), and TFont.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/model/TypInfo.h"

namespace vx {

using TColor = int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clGray = 0x808080;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
// System colours: the system colour index with the high bit set.
constexpr TColor clSystemColor = INT32_MIN;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

using TCursor = int32_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crIBeam = -4;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crHandPoint = -21;

extern const TTypeInfo kTypeColor;
extern const TTypeInfo kTypeCursor;
extern const TTypeInfo kTypeFontCharset;

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TEnumSet<TFontStyle>;
extern const TTypeInfo kTypeFontStyles;

enum TFontPitch { fpDefault, fpVariable, fpFixed };
extern const TTypeInfo kTypeFontPitch;

class TFont : public TPersistent {
  VX_PUBLISHED(TFont, TPersistent)

 public:
  TFont() = default;

  const std::u16string& Name() const { return Name_; }
  void SetName(std::u16string Value) { Set(Name_, std::move(Value)); }
  // Size in points; Height in pixels (negative: character height) at 96 DPI.
  int Size() const;
  void SetSize(int Value) { SetHeight(-(Value * 96 + 36) / 72); }
  int Height() const { return Height_; }
  void SetHeight(int Value) { Set(Height_, Value); }
  TColor Color() const { return Color_; }
  void SetColor(TColor Value) { Set(Color_, Value); }
  TFontStyles Style() const { return Style_; }
  void SetStyle(TFontStyles Value) { Set(Style_, Value); }
  uint8_t Charset() const { return Charset_; }
  void SetCharset(uint8_t Value) { Set(Charset_, Value); }
  TFontPitch Pitch() const { return Pitch_; }
  void SetPitch(TFontPitch Value) { Set(Pitch_, Value); }

  void Assign(const TPersistent* Source) override;
  // Raised after every change (the control repaints, its children follow ParentFont).
  std::function<void(TObject* Sender)> OnChange;

 private:
  template <class T, class V>
  void Set(T& Field, V&& Value) {
    if (Field == Value) return;
    Field = std::forward<V>(Value);
    if (OnChange) OnChange(this);
  }

  std::u16string Name_ = u"Tahoma";
  int Height_ = -11;
  TColor Color_ = clWindowText;
  TFontStyles Style_;
  uint8_t Charset_ = 1;  // DEFAULT_CHARSET
  TFontPitch Pitch_ = fpDefault;
};

}  // namespace vx
