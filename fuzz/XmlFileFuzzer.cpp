// Reads arbitrary bytes as an XML document, with and without kept whitespace, whole or
// element by element, and walks the tree it built; with bit 4 of the first byte, checks
// them strictly too. Every malformed input must end in an
// Exception, never a crash, a hang or unbounded memory.
#include <cstddef>
#include <cstdint>

#include "rtl/Exception.h"
#include "rtl/Streams.h"
#include "xml/LaXmlFile.h"
#include "xml/LaXmlStrict.h"
#include "xml/VxXmlTool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const uint8_t mode = Data[0];
  vx::TReadOnlyMemoryStream stream(Data + 1, static_cast<int64_t>(Size - 1));
  vx::TLaXmlFile xml;
  if (mode & 1) xml.Options.Include(vx::xoPreserveWhiteSpace);
  if (mode & 2) xml.Options.Exclude(vx::xoSplitValueSpace);
  if (mode & 4) {
    xml.OnElement = [mode](vx::TObject*, vx::TLaXmlElement*, vx::TLaXmlElementAction& Action) {
      Action = (mode & 8) ? vx::eaSkip : vx::eaDescend;
    };
  }
  try {
    xml.LoadFromStream(stream);
    (void)vx::CanonicalXml(xml);
  } catch (const vx::Exception&) {
    // Malformed input is reported.
  }
  if (mode & 16) {
    try {
      vx::CheckXmlWellFormed(std::string_view(reinterpret_cast<const char*>(Data + 1), Size - 1));
    } catch (const vx::Exception&) {
      // So is every rule broken.
    }
  }
  return 0;
}
