// Objects that store themselves as one XML element (TLaXmlObject), and TLaFont, a font
// description stored that way, which also knows the dialog font of the running Windows.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/LaObject.h"
#include "localization/LaUtils.h"
#include "xml/LaXmlElement.h"

namespace vx {

class TLaXmlObject : public TLaObject {
  VX_LA_CLASS(TLaXmlObject, TLaObject)

 public:
  virtual uint8_t StoredParts() const { return 3; }
  virtual std::u16string GetElementName() const { return u"object"; }
  virtual void WriteContent(TLaXmlElement& /*Element*/) const {}
  virtual void WriteAttributes(TLaXmlAttributes& /*Attributes*/) const {}
  virtual void ReadContent(TLaXmlElement& /*Element*/) {}
  virtual void ReadElement(TLaXmlElement& /*Element*/) {}
};

// The face name and whole-point size of a window font: what the setup's forms take from
// and give to their fonts.
struct TLaFontData {
  std::u16string Name;
  int Size = 0;
};

class TLaFont : public TLaXmlObject {
  VX_LA_CLASS(TLaFont, TLaXmlObject)

 public:
  TLaFont() { Clear(); }

  std::u16string Name;
  double Size = 0;  // points; 0 is unset
  bool IsSymbol = false;

  virtual void AssignFromFont(const TLaFontData& Font);
  virtual void Clear();
  // Sets the face when Name is given and the size (rounded half to even) when Size is.
  virtual TLaFontData& AssignToFont(TLaFontData& Font) const;

  void Assign(const TPersistent* Source) override;
  // Same class, name (case-sensitive) and size; IsSymbol does not count.
  bool Equals(const TObject* Other) const override;
  // Names without case for ASCII letters, then sizes.
  int Compare(const TLaObject* Key) const override;
  uint8_t StoredParts() const override { return 1; }
  void WriteAttributes(TLaXmlAttributes& Attributes) const override;
  void ReadElement(TLaXmlElement& Element) override;
  void DetectSymbol();

  // "MS Shell Dlg" on Windows 2000, "MS Shell Dlg 2" on every other system; decided once.
  static std::u16string DialogFontName();
  static std::u16string DialogFontNameFor(const TWindowsVersion& Version);
};

}  // namespace vx
