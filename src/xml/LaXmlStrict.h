// The strict check of `vxxml check --strict`: every well-formedness rule of XML 1.0 (fifth
// edition) for a document entity, which the setup's own reader (TLaXmlFile) is more lenient
// about: where characters, names and references may stand, the syntax of the XML and
// document type declarations and of every markup declaration in the internal subset,
// comments, processing instructions, CDATA sections, balanced tags, unique attributes, and
// the entity rules (declared, not recursive, no unparsed or external entity where it is
// not allowed, replacement text that is well-formed where it is used).
//
// External resources are never read: a reference to an external entity is taken as it is,
// and once a document has an external subset or refers to a parameter entity (and does not
// say standalone="yes"), an undeclared general entity is no error, as the rules say. Time
// and memory stay bounded by the document: entity expansion counts against the reader's
// bound, and nesting (of elements, entities and content models) is bounded too.
#pragma once

#include <string_view>

namespace vx {

// Raises EXmlException with the line and column (1-based, in the document) of the first
// rule that Bytes, a whole document as stored, breaks.
void CheckXmlWellFormed(std::string_view Bytes);

}  // namespace vx
