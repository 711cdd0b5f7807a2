// The shared vocabulary of the XML tree (node types, how special characters were written,
// entity kinds), EXmlException, and TLaXmlEntities: the document's entity table, which
// expands references on reading and escapes special characters on writing.
//
// Expansion is bounded: declared entities may expand to at most ExpansionLimit characters
// in all (set by the reader from the input's size), and parameter entities may nest only
// kMaxEntityDepth deep, so a "billion laughs" document or a self-referring declaration
// raises EXmlException instead of exhausting memory or hanging.
//
// External resources (an external DTD, SYSTEM and PUBLIC entities) are read only from the
// document's own folder (DocumentLocation), where they really are once links are resolved,
// unless AllowExternal is set: the setup reads documents with elevated rights from folders
// users can write, and a system literal naming a network share, a URL or a link to another
// folder must not make it read or connect anywhere else.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/LaContainers.h"
#include "foundation/LaObject.h"
#include "rtl/EnumSet.h"
#include "rtl/Exception.h"

namespace vx {

enum TLaXmlNodeType : uint8_t {
  ntDeclaration,
  ntDocType,
  ntElementDecl,
  ntCData,
  ntScript,
  ntProcessingInstruction,
  ntComment,
  ntEmptyElement,
  ntElement,
  ntText,
  ntWhiteSpace
};

enum TLaXmlCharStyle : uint8_t { csPlain, csNamed, csDecimal, csHex };
// A set of styles in one byte: every attribute and element keeps five of them.
class TLaXmlCharStyleSet {
 public:
  constexpr TLaXmlCharStyleSet() = default;
  constexpr TLaXmlCharStyleSet(std::initializer_list<TLaXmlCharStyle> Values) {
    for (TLaXmlCharStyle v : Values) Include(v);
  }
  constexpr bool Contains(TLaXmlCharStyle V) const { return (Bits_ >> V) & 1; }
  constexpr bool Empty() const { return Bits_ == 0; }
  constexpr TLaXmlCharStyleSet& Include(TLaXmlCharStyle V) {
    Bits_ = static_cast<uint8_t>(Bits_ | (1u << V));
    return *this;
  }
  constexpr TLaXmlCharStyleSet& Exclude(TLaXmlCharStyle V) {
    Bits_ = static_cast<uint8_t>(Bits_ & ~(1u << V));
    return *this;
  }
  constexpr bool operator==(const TLaXmlCharStyleSet&) const = default;

 private:
  uint8_t Bits_ = 0;
};

// The five special characters in their fixed index order.
enum TLaXmlSpecialChar : uint8_t { scAmp, scApos, scQuot, scGt, scLt };
constexpr int kXmlSpecialCount = 5;
constexpr char16_t kXmlSpecialChars[kXmlSpecialCount] = {u'&', u'\'', u'"', u'>', u'<'};
constexpr const char16_t* kXmlSpecialNames[kXmlSpecialCount] = {u"amp", u"apos", u"quot", u"gt",
                                                                u"lt"};
// The index of C among the special characters, or -1.
int XmlSpecialIndex(char16_t C);

using TLaXmlCharStyles = std::array<TLaXmlCharStyle, kXmlSpecialCount>;
using TLaXmlCharForms = std::array<TLaXmlCharStyleSet, kXmlSpecialCount>;

constexpr TLaXmlCharStyles kDefaultXmlCharStyles = {csNamed, csPlain, csPlain, csPlain, csNamed};

// Named, else hexadecimal, else decimal, else plain.
TLaXmlCharStyle ResolveCharStyle(TLaXmlCharStyleSet Forms);
// Per character: the resolved form where Forms has one, else the style of Defaults.
TLaXmlCharStyles ResolveCharForms(const TLaXmlCharForms& Forms, const TLaXmlCharStyles& Defaults);

enum TLaXmlEntityKind : uint8_t { ekPredefined, ekInternal, ekExternal };
using TLaXmlEntityKinds = TEnumSet<TLaXmlEntityKind>;
constexpr TLaXmlEntityKinds kAllXmlEntityKinds = {ekPredefined, ekInternal, ekExternal};

enum TLaXmlCharRefMode : uint8_t { crNone, crNoBreakSpace, crAboveAscii };

// A reader failure with the reading position. Message is the whole layout the reader builds;
// Detail is the failure alone.
class EXmlException : public Exception {
 public:
  EXmlException(std::u16string Message, std::u16string Detail, std::u16string LineText, int Line,
                int Column);
  // A failure found outside the reader (the entity table): no position yet; the reader
  // fills it in when the failure passes through it.
  explicit EXmlException(std::u16string Detail);

  std::u16string Detail;
  std::u16string LineText;
  int Line = 0;
  int Column = 0;
};

class TLaXmlEntity : public TLaObject {
  VX_LA_CLASS(TLaXmlEntity, TLaObject)

 public:
  TLaXmlEntity() = default;
  TLaXmlEntity(TLaXmlEntityKind Kind, std::u16string Name, std::u16string Value)
      : Kind(Kind), Name(std::move(Name)), Value(std::move(Value)) {}

  TLaXmlEntityKind Kind = ekPredefined;
  std::u16string Name;
  bool Used = false;
  std::u16string Value;

  void Assign(const TPersistent* Source) override;
  bool Equals(const TObject* Other) const override;
  // Ordinal comparison of the names; Key is another TLaXmlEntity.
  int Compare(const TLaObject* Key) const override;
};

// Fetches a URL's content; the empty text on any failure.
using TLaXmlUrlFetcher = std::function<std::u16string(const std::u16string& Url)>;

class TLaXmlEntities : public TLaObjects {
  VX_LA_CLASS(TLaXmlEntities, TLaObjects)

 public:
  TLaXmlEntities();

  // Parameter entities of the document type, owned.
  TLaObjectList ParameterEntities;
  TLaXmlCharStyles Styles = kDefaultXmlCharStyles;
  TLaXmlCharForms SeenForms{};
  TLaXmlCharForms LastForms{};
  std::u16string BaseLocation;

  // Where external resources may be read from without AllowExternal: files in this folder
  // (not below it). Empty: nowhere.
  std::u16string DocumentLocation;
  // Read external resources from anywhere: other folders, shares, URLs.
  bool AllowExternal = false;
  // Characters declared entities may expand to, over all decodes since ResetExpansion;
  // the text of external files counts too, once for each use.
  int64_t ExpansionLimit = 1 << 20;
  // A new document: nothing expanded yet, and external files are read afresh.
  void ResetExpansion() {
    Expanded_ = 0;
    Loaded_.clear();
  }
  // Counts Length more expanded characters; raises EXmlException past the limit.
  void CountExpansion(size_t Length);

  // Unknown entities raise instead of being copied; false unless the program sets it.
  static bool StrictEntities;

  // Appends a general entity and marks the table unsorted.
  void Add(std::unique_ptr<TLaXmlEntity> Entity);
  TLaXmlEntity* AddEntity(TLaXmlEntityKind Kind, std::u16string Name, std::u16string Value);
  int EntityCount() const { return Count(); }
  TLaXmlEntity* Entities(int Index) const;
  TLaXmlEntity* FindEntity(const std::u16string& Name);
  TLaXmlEntity* FindParameterEntity(std::u16string_view Name) const;

  void ParseDeclarations(const std::u16string& Text);
  void LoadExternal(const std::u16string& Location);
  // Whether Location may be read under AllowExternal and DocumentLocation.
  bool MayLoad(const std::u16string& Location) const;

  std::u16string Decode(std::u16string_view Text, TLaXmlEntityKinds Kinds);
  std::u16string Encode(std::u16string_view Text, TLaXmlEntityKinds Kinds,
                        TLaXmlCharRefMode Mode) const;
  // Encode with other styles in place of Styles (an item's own forms, say).
  std::u16string Encode(std::u16string_view Text, TLaXmlEntityKinds Kinds, TLaXmlCharRefMode Mode,
                        const TLaXmlCharStyles& WithStyles) const;

  // The text begins with "http://" (any case).
  static bool IsUrl(std::u16string_view S);
  static std::u16string ReadInclude(const std::u16string& Location);
  // Replaces the URL fetch (none yet: every URL gives the empty text); returns the old one.
  static TLaXmlUrlFetcher SetUrlFetcher(TLaXmlUrlFetcher Fetcher);

 private:
  void ParseDeclarationsAt(const std::u16string& Text, int Depth);
  void Record(int Char, TLaXmlCharStyle Form);
  std::u16string ExternalValue(const std::u16string& Literal);
  // ReadInclude once per location and document, counted against the bound.
  std::u16string ReadExternal(const std::u16string& Location);

  int64_t Expanded_ = 0;
  // The external files read for this document, by location.
  std::unordered_map<std::u16string, std::u16string> Loaded_;
};

// Parameter entities nest at most this deep.
constexpr int kMaxEntityDepth = 32;

// Path helpers shared by the XML units; both separators are accepted. The folder of a bare
// name is ".", the current one.
std::u16string XmlExtractDir(std::u16string_view Path);
std::u16string XmlExtractName(std::u16string_view Path);
std::u16string XmlAbsolutePath(std::u16string_view Path, std::u16string_view Base);

}  // namespace vx
