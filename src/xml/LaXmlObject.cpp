#include "xml/LaXmlObject.h"

#include <cmath>

#include "foundation/LaString.h"
#include "rtl/SysUtils.h"

namespace vx {

VX_LA_REGISTER(TLaXmlObject);
VX_LA_REGISTER(TLaFont);

void TLaFont::AssignFromFont(const TLaFontData& Font) {
  Name = Font.Name;
  Size = Font.Size;
}

void TLaFont::Clear() {
  Name.clear();
  Size = 0;
}

TLaFontData& TLaFont::AssignToFont(TLaFontData& Font) const {
  if (!Name.empty()) Font.Name = Name;
  // Halves go to the even neighbour, as the platform rounds.
  if (Size != 0) Font.Size = static_cast<int>(std::nearbyint(Size));
  return Font;
}

void TLaFont::Assign(const TPersistent* Source) {
  const TLaFont& source = LaCast<TLaFont>(Source);
  inherited::Assign(Source);
  Name = source.Name;
  Size = source.Size;
  IsSymbol = source.IsSymbol;
}

bool TLaFont::Equals(const TObject* Other) const {
  if (!inherited::Equals(Other)) return false;
  const TLaFont& other = LaCast<TLaFont>(Other);
  return Name == other.Name && Size == other.Size;
}

int TLaFont::Compare(const TLaObject* Key) const {
  const TLaFont& other = LaCast<TLaFont>(Key);
  const int names = CompareText(Name, other.Name);
  if (names != 0) return names;
  return Size < other.Size ? -1 : Size > other.Size ? 1 : 0;
}

void TLaFont::WriteAttributes(TLaXmlAttributes& Attributes) const {
  Attributes.SetValue(u"name", Name, -1, true, u"");
  Attributes.SetFloat(u"size", true, 0, Size);
}

void TLaFont::ReadElement(TLaXmlElement& Element) {
  Name = Element.Attributes.GetValue(u"name");
  Size = Element.Attributes.GetFloat(u"size", 0);
  DetectSymbol();
}

void TLaFont::DetectSymbol() {
  IsSymbol = Name.find(u"Webdings") != std::u16string::npos ||
             Name.find(u"Wingdings") != std::u16string::npos;
}

std::u16string TLaFont::DialogFontNameFor(const TWindowsVersion& Version) {
  const bool windows2000 = Version.NTFamily && Version.Major == 5 && Version.Minor == 0;
  return windows2000 ? u"MS Shell Dlg" : u"MS Shell Dlg 2";
}

std::u16string TLaFont::DialogFontName() {
  static const std::u16string name = DialogFontNameFor(GetWindowsVersion());
  return name;
}

}  // namespace vx
