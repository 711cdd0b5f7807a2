// The vxxml command line over TLaXmlFile, for people who check the settings and package
// files the setup reads and writes:
//   vxxml check FILE            reads the document
//   vxxml check --strict FILE   and checks it against every well-formedness rule of XML
//   vxxml canon FILE            prints the tree in canonical form (UTF-8, no mark)
//   vxxml roundtrip FILE OUT    reads with kept whitespace and writes the tree to OUT
// External DTDs and entities are read only from the document's own folder tree. Returns the
// exit code: 0 success, 1 failure (message with line and column on Err), 2 misuse.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "xml/LaXmlFile.h"

namespace vx {

int RunVxXml(const std::vector<std::u16string>& Args, std::ostream& Out, std::ostream& Err);

// The canonical form of a document read with xoPreserveWhiteSpace: processing instructions
// and elements in document order, attributes sorted by name, no declaration, document
// type or comments, CDATA and references as text, "<e></e>" for empty elements.
std::u16string CanonicalXml(const TLaXmlFile& Xml);

}  // namespace vx
