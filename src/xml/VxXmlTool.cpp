#include "xml/VxXmlTool.h"

#include <algorithm>
#include <exception>
#include <new>

#include "foundation/LaString.h"
#include "rtl/Exception.h"
#include "rtl/Streams.h"
#include "rtl/SysUtils.h"
#include "xml/LaXmlStrict.h"

namespace vx {

namespace {

constexpr char kUsage[] =
    "usage: vxxml check FILE\n"
    "       vxxml check --strict FILE\n"
    "       vxxml canon FILE\n"
    "       vxxml roundtrip FILE OUT\n";

// The file's bytes as stored.
std::string FileBytes(const std::u16string& File) {
  TFileStream stream(File, fmOpenRead | fmShareDenyNone);
  std::string bytes(static_cast<size_t>(stream.Size()), '\0');
  bytes.resize(static_cast<size_t>(stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()))));
  return bytes;
}

void AppendEscaped(std::u16string& Out, std::u16string_view Text) {
  for (char16_t c : Text) {
    switch (c) {
      case u'&':
        Out += u"&amp;";
        break;
      case u'<':
        Out += u"&lt;";
        break;
      case u'>':
        Out += u"&gt;";
        break;
      case u'"':
        Out += u"&quot;";
        break;
      case u'\t':
        Out += u"&#9;";
        break;
      case u'\n':
        Out += u"&#10;";
        break;
      case u'\r':
        Out += u"&#13;";
        break;
      default:
        Out += c;
    }
  }
}

void AppendStartTag(std::u16string& Out, const TLaXmlElement& Element) {
  std::vector<const TLaXmlAttribute*> attributes;
  for (int i = 0; i < Element.Attributes.Count(); ++i)
    attributes.push_back(Element.Attributes.Items(i));
  std::sort(attributes.begin(), attributes.end(),
            [](const TLaXmlAttribute* A, const TLaXmlAttribute* B) { return A->Name < B->Name; });
  Out += u'<';
  Out += Element.Name;
  for (const TLaXmlAttribute* a : attributes) {
    Out += u' ';
    Out += a->Name;
    Out += u"=\"";
    AppendEscaped(Out, a->LeadingSpace() + a->Value + a->TrailingSpace());
    Out += u'"';
  }
  Out += u'>';
  AppendEscaped(Out, Element.GetContentText());
}

void AppendLeaf(std::u16string& Out, const TLaXmlElement& Node) {
  switch (Node.NodeType) {
    case ntText:
    case ntWhiteSpace:
    case ntCData:
      AppendEscaped(Out, Node.GetContentText());
      break;
    case ntProcessingInstruction: {
      std::u16string data = Node.Value;
      const std::u16string target = TLaWideString::CutToken(data, true);
      Out += u"<?" + target + (data.empty() ? u"" : u" " + data) + u"?>";
      break;
    }
    default:
      break;
  }
}

// Writes a failure with the position the reader had reached.
int Fail(std::ostream& Err, const std::u16string& File, int Line, int Column,
         const std::u16string& Message) {
  Err << "vxxml: " << ToUtf8(File) << ":" << Line << ":" << Column << ": "
      << ToUtf8(StringReplaceAll(Message, u"\r\n", u" ")) << "\n";
  return 1;
}

}  // namespace

std::u16string CanonicalXml(const TLaXmlFile& Xml) {
  std::u16string out;
  struct TFrame {
    const TLaXmlElement* Element;
    int Next;
  };
  std::vector<TFrame> stack;
  for (int n = 0; n < Xml.NodeCount(); ++n) {
    const TLaXmlElement* top = Xml.Nodes(n);
    if (top->NodeType == ntProcessingInstruction) AppendLeaf(out, *top);
    if (top->NodeType != ntElement && top->NodeType != ntEmptyElement) continue;
    AppendStartTag(out, *top);
    stack.push_back({top, 0});
    while (!stack.empty()) {
      TFrame& frame = stack.back();
      if (frame.Next >= frame.Element->ChildCount()) {
        out += u"</" + frame.Element->Name + u">";
        stack.pop_back();
        continue;
      }
      const TLaXmlElement* child = frame.Element->Children(frame.Next++);
      if (child->NodeType == ntElement || child->NodeType == ntEmptyElement) {
        AppendStartTag(out, *child);
        stack.push_back({child, 0});
      } else {
        AppendLeaf(out, *child);
      }
    }
  }
  return out;
}

int RunVxXml(const std::vector<std::u16string>& Args, std::ostream& Out, std::ostream& Err) {
  const bool strict = Args.size() == 3 && Args[0] == u"check" && Args[1] == u"--strict";
  const size_t wanted = Args.empty()                                 ? 0
                        : strict                                     ? 3
                        : Args[0] == u"check" || Args[0] == u"canon" ? 2
                        : Args[0] == u"roundtrip"                    ? 3
                                                                     : 0;
  if (wanted == 0 || Args.size() != wanted) {
    Err << kUsage;
    return 2;
  }
  const std::u16string& command = Args[0];
  const std::u16string& file = Args[strict ? 2 : 1];
  TLaXmlFile xml;
  // Canonical text needs every character of the content, so nothing is split off.
  if (command == u"canon") xml.Options = {xoPreserveWhiteSpace};
  if (command == u"roundtrip") xml.Options.Include(xoPreserveWhiteSpace);
  try {
    xml.LoadFromFile(file);
    // What the setup's reader takes, then every rule it is lenient about.
    if (strict) CheckXmlWellFormed(FileBytes(file));
    if (command == u"canon") {
      Out << ToUtf8(CanonicalXml(xml));
      Out.flush();
    } else if (command == u"roundtrip") {
      xml.SaveToFile(Args[2]);
    }
    return 0;
  } catch (const EXmlException& e) {
    return Fail(Err, file, e.Line, e.Column, e.Detail);
  } catch (const Exception& e) {
    return Fail(Err, file, xml.Line, xml.Column, e.Message());
  } catch (const std::bad_alloc&) {
    return Fail(Err, file, xml.Line, xml.Column, u"Out of memory");
  } catch (const std::exception& e) {
    return Fail(Err, file, xml.Line, xml.Column, FromUtf8(e.what()));
  }
}

}  // namespace vx
