// TLaXmlFile: reads an XML document from a file or stream into a TLaXmlElement tree and
// writes such a tree, or a document produced element by element, through a TLaTextFile
// (which owns encodings, byte-order marks and the safe replace of the target).
//
// The reader is iterative: elements may nest kMaxXmlDepth deep, and writing or freeing a
// tree never recurses. Constructs whose end never comes (a comment, a tag, an attribute
// value, an element's end tag...) raise EXmlException with the position.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "localization/LaTextFile.h"
#include "rtl/Streams.h"
#include "xml/LaXmlElement.h"
#include "xml/LaXmlEntities.h"

namespace vx {

enum TLaXmlElementAction : uint8_t { eaDescend, eaSkip, eaStop };

constexpr int kMaxXmlDepth = 10000;

class TLaXmlFile : public TObject {
 public:
  TLaXmlFile();
  ~TLaXmlFile() override;

  std::u16string ClassName() const override { return u"TLaXmlFile"; }

  // The top-level nodes in document order, and the document element among them.
  int NodeCount() const { return static_cast<int>(Nodes_.size()); }
  TLaXmlElement* Nodes(int Index) const;
  TLaXmlElement* Root() const { return Root_; }
  // Appends a top-level node built by program code; an element becomes Root.
  TLaXmlElement* AddNode(std::unique_ptr<TLaXmlElement> Node);
  TLaXmlEntities& Entities() { return *Entities_; }
  TLaTextFile& TextFile() { return *TextFile_; }

  TLaXmlOptions Options = {xoSplitValueSpace};
  TLaXmlEntityKinds EntityKinds = kAllXmlEntityKinds;
  TLaXmlCharRefMode CharRefMode = crNoBreakSpace;
  bool WriteDeclaration = true;
  bool WriteEncoding = true;
  bool SkipExternalDtd = false;
  bool DeclarationOnly = false;
  // LoadFromFile lets the document's own folder tree provide external resources.
  bool TrustDocumentFolder = true;
  std::u16string Version = u"1.0";
  std::u16string EncodingName;
  int Line = 0;
  int Column = 0;
  std::u16string LineText;
  bool Cancelled = false;
  std::function<void(TObject* Sender, int Percent, bool& Cancel)> OnProgress;
  std::function<void(TObject* Sender, TLaXmlElement* Element, TLaXmlElementAction& Action)>
      OnElement;
  TLaXmlElement* CurrentElement = nullptr;
  bool CurrentIsEmpty = false;

  // Both return true unless reading was cancelled.
  bool LoadFromFile(const std::u16string& FileName);
  bool LoadFromStream(TStream& Stream);
  void Clear();

  // The whole document (or only Node, after the standard declaration). A document without
  // nodes raises before the target is touched.
  void SaveToFile(const std::u16string& FileName, TLaXmlElement* Node = nullptr);
  void WriteNode(TLaXmlElement* Node, bool Indented = false);

  void BeginWrite(const std::u16string& FileName, bool WithDeclaration = true);
  void WriteStartTag(const std::u16string& Name, const TLaXmlAttributes* Attributes = nullptr,
                     const std::u16string& Leading = u"", bool NewLine = true);
  void WriteEndTag(bool Indented = true, const std::u16string& Space = u"");
  void WriteEmptyElement(const std::u16string& Name, const TLaXmlAttributes* Attributes = nullptr,
                         const std::u16string& TrailingSpace = u"",
                         const std::u16string& Leading = u"");
  void WriteTextElement(const std::u16string& Name, const std::u16string& Text, bool NewLine = true,
                        const std::u16string& Default = u"", bool SkipDefault = false,
                        const TLaXmlAttributes* Attributes = nullptr);
  void WriteDocType(const std::u16string& Value);
  void WriteElementDecl(const std::u16string& Value);
  void WriteCData(const std::u16string& Value);
  void WriteComment(const std::u16string& Value);
  void WriteScript(const std::u16string& Value);
  void WriteProcessingInstruction(const std::u16string& Value);
  void WriteEncodedText(const std::u16string& Text);
  std::u16string EncodeText(const std::u16string& Text) const;
  void EndWrite();
  std::u16string Indent(int Extra = 0) const;

  static bool IsXmlFile(const std::u16string& FileName, bool RequireDeclaration);
  static bool IsXmlText(std::u16string_view Line, bool RequireDeclaration);
  static bool IsInvalidChar(char16_t C);

 private:
  bool Load(const std::u16string& FileName);
  void Parse(TLaXmlElement* Parent);
  bool Refill();
  bool Has(size_t Index);
  size_t FindFrom(std::u16string_view Delimiter, size_t From);
  size_t SkipWhiteSpaceAt(size_t Index);
  std::u16string_view Slice(size_t From, size_t To) const {
    return std::u16string_view(Buf_).substr(From, To - From);
  }
  void Compact();
  void AdvanceText(std::u16string_view Text);
  [[noreturn]] void Error(const std::u16string& Detail, size_t At);
  [[noreturn]] void Error(int Id, size_t At);
  void AddParsed(std::unique_ptr<TLaXmlElement> Node);
  TLaXmlElement* Current() const { return Stack_.empty() ? nullptr : Stack_.back(); }
  void CharacterData();
  // Reads Entity's replacement text next, in place of the rest (raises on recursion).
  void EnterEntity(TLaXmlEntity& Entity, size_t At);
  // At the end of an entity's text: goes on after its reference; false in the document.
  bool LeaveEntity();
  // The first reference in [From, End) to a declared entity that reading expands, with
  // the positions of its "&" and ";"; nil when there is none. Each character is looked at
  // a bounded number of times, however many "&" the text holds.
  TLaXmlEntity* DeclaredReference(size_t From, size_t End, size_t& Amp, size_t& Semi);
  bool Markup();
  bool Declaration(size_t End);
  void DocType(size_t End);
  // The "]" that closes an internal subset opened before From, or npos.
  size_t InternalSubsetEnd(size_t From);
  bool EndTag();
  bool StartTag();
  size_t ReadAttribute(TLaXmlElement& Element, size_t At);
  void AddAttribute(TLaXmlElement& Element, std::unique_ptr<TLaXmlAttribute> Attribute);
  void WriteLeaf(TLaXmlElement& Node, bool Indented);
  void LineBreakUnlessPreserved();
  bool Preserve() const { return Options.Contains(xoPreserveWhiteSpace); }

  std::vector<std::unique_ptr<TLaXmlElement>> Nodes_;
  TLaXmlElement* Root_ = nullptr;
  std::unique_ptr<TLaXmlEntities> Entities_;
  std::unique_ptr<TLaTextFile> TextFile_;

  // Reading state: unconsumed text from Pos_ on, open elements, the pending whitespace.
  std::u16string Buf_;
  size_t Pos_ = 0;
  // The first "<" in Buf_ at or after the text being read, once found (npos: not yet).
  // Text interrupted by many entity references goes on to the same "<" each time it is
  // taken up again: it is searched for once, not once per reference.
  size_t TextEnd_ = std::u16string::npos;
  std::vector<TLaXmlElement*> Stack_;
  // The sources waiting under an entity's replacement text being read, innermost last:
  // each with the entity that replaced it, and the position after the reference.
  struct TSource {
    std::u16string Buf;
    size_t Pos;
    const TLaXmlEntity* Entity;
    int Line;
    int Column;
    char16_t LastBreak;
    size_t TextEnd;
  };
  std::vector<TSource> Sources_;
  // Per open element with many children, and per kind of SameNameIndex sibling, the last
  // index given to each name.
  using TSameNames = std::array<std::unordered_map<std::u16string_view, int>, 3>;
  std::unordered_map<const TLaXmlElement*, TSameNames> SameNames_;
  // The attribute names of the tag being read, once it has many.
  std::unordered_set<std::u16string_view> AttributeNames_;
  std::unique_ptr<TLaXmlElement> Pending_;
  TLaXmlElement* Parent_ = nullptr;
  std::u16string ReadingFile_;
  std::u16string LineCarry_;
  char16_t LastBreak_ = 0;
  bool Stop_ = false;
  // Writing state: the names of the open start tags.
  std::vector<std::u16string> WriteStack_;
};

}  // namespace vx
