// A translator package's description ("INFO" in the payload of a package setup) and the
// package's name as the folder it is installed into.
#pragma once

#include <string>
#include <string_view>

#include "rtl/DateTime.h"
#include "rtl/Streams.h"

namespace vx {

struct TPackageInfo {
  std::u16string Name;
  std::u16string Description;
  std::u16string Author;
  TDateTime Created = 0;
};

// Reads the attributes "packagename", "description", "author" and "created" (digits without
// separators, as the XML attributes' date-time view reads them) of the document's root
// element; the root's own name is not checked. Absent attributes stay empty or 0, and so does
// a "created" that is not a date. A document that is not well-formed raises the XML
// reader's error.
TPackageInfo ReadPackageInfo(TStream& Stream);

// The folder name below the samples location that a package named Name installs into: always
// exactly one path component. Separators, drive colons and the other characters Windows
// forbids in names split Name into parts that are joined with "_"; parts made only of dots
// and spaces ("..") are dropped, trailing dots and spaces (which Windows strips) are trimmed,
// and a device name such as "CON" or "lpt1.txt" gets "_" after its base. What is left of
// nothing is kPackageFallbackDirectory.
std::u16string PackageDirectoryName(std::u16string_view Name);

inline constexpr char16_t kPackageFallbackDirectory[] = u"Package";

}  // namespace vx
