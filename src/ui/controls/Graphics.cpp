#include "ui/controls/Graphics.h"

#include "foundation/LaObject.h"

namespace vx {

namespace {

constexpr TIdentMapEntry kColors[] = {
    {clBlack, u"clBlack"},
    {clMaroon, u"clMaroon"},
    {clGreen, u"clGreen"},
    {clNavy, u"clNavy"},
    {clGray, u"clGray"},
    {clRed, u"clRed"},
    {clBlue, u"clBlue"},
    {clWhite, u"clWhite"},
    {clBtnFace, u"clBtnFace"},
    {clWindow, u"clWindow"},
    {clWindowText, u"clWindowText"},
    {clBtnText, u"clBtnText"},
    {clHighlight, u"clHighlight"},
    {clGrayText, u"clGrayText"},
    {clNone, u"clNone"},
    {clDefault, u"clDefault"},
};

constexpr TIdentMapEntry kCursors[] = {
    {crDefault, u"crDefault"},     {crArrow, u"crArrow"},         {crIBeam, u"crIBeam"},
    {crHourGlass, u"crHourGlass"}, {crHandPoint, u"crHandPoint"},
};

constexpr TIdentMapEntry kCharsets[] = {
    {0, u"ANSI_CHARSET"},       {1, u"DEFAULT_CHARSET"},      {2, u"SYMBOL_CHARSET"},
    {128, u"SHIFTJIS_CHARSET"}, {161, u"GREEK_CHARSET"},      {162, u"TURKISH_CHARSET"},
    {177, u"HEBREW_CHARSET"},   {178, u"ARABIC_CHARSET"},     {186, u"BALTIC_CHARSET"},
    {204, u"RUSSIAN_CHARSET"},  {238, u"EASTEUROPE_CHARSET"},
};

constexpr std::u16string_view kFontStyleNames[] = {u"fsBold", u"fsItalic", u"fsUnderline",
                                                   u"fsStrikeOut"};
constexpr std::u16string_view kFontPitchNames[] = {u"fpDefault", u"fpVariable", u"fpFixed"};
const TTypeInfo kTypeFontStyle{u"TFontStyle", tkEnumeration, 0, 3, kFontStyleNames};

}  // namespace

const TTypeInfo kTypeColor{u"TColor", tkInteger, INT32_MIN, INT32_MAX, {}, nullptr, kColors};
const TTypeInfo kTypeCursor{u"TCursor", tkInteger, -32768, 32767, {}, nullptr, kCursors};
const TTypeInfo kTypeFontCharset{u"TFontCharset", tkInteger, 0, 255, {}, nullptr, kCharsets};
const TTypeInfo kTypeFontStyles{u"TFontStyles", tkSet, 0, 0, {}, &kTypeFontStyle};
const TTypeInfo kTypeFontPitch{u"TFontPitch", tkEnumeration, 0, 2, kFontPitchNames};

VX_CLASS_INFO(TFont,
              {
                  prop::Ord<&TFont::Charset, &TFont::SetCharset>(u"Charset", kTypeFontCharset),
                  prop::Ord<&TFont::Color, &TFont::SetColor>(u"Color", kTypeColor),
                  prop::Ord<&TFont::Height, &TFont::SetHeight>(u"Height", kTypeInteger),
                  prop::Str<&TFont::Name, &TFont::SetName>(u"Name"),
                  prop::Ord<&TFont::Pitch, &TFont::SetPitch>(u"Pitch", kTypeFontPitch),
                  prop::Ord<&TFont::Size, &TFont::SetSize>(u"Size", kTypeInteger),
                  prop::Ord<&TFont::Style, &TFont::SetStyle>(u"Style", kTypeFontStyles),
              });

int TFont::Size() const {
  // Rounded as the system's MulDiv rounds.
  const int h = -Height_;
  return (h * 72 + (h >= 0 ? 48 : -48)) / 96;
}

void TFont::Assign(const TPersistent* Source) {
  const auto& src = LaCast<TFont>(Source);
  Name_ = src.Name_;
  Height_ = src.Height_;
  Color_ = src.Color_;
  Style_ = src.Style_;
  Charset_ = src.Charset_;
  Pitch_ = src.Pitch_;
  if (OnChange) OnChange(this);
}

}  // namespace vx
