#include "engine/PackageInfo.h"

#include <vector>

#include "rtl/Exception.h"
#include "rtl/SysUtils.h"
#include "xml/LaXmlFile.h"

namespace vx {

TPackageInfo ReadPackageInfo(TStream& Stream) {
  TLaXmlFile xml;
  xml.SkipExternalDtd = true;
  xml.LoadFromStream(Stream);
  TPackageInfo info;
  const TLaXmlElement* root = xml.Root();
  if (root == nullptr) return info;
  const TLaXmlAttributes& attributes = root->Attributes;
  info.Name = attributes.GetValue(u"packagename");
  info.Description = attributes.GetValue(u"description");
  info.Author = attributes.GetValue(u"author");
  // A date the tool wrote in another form must not keep the setup from starting: the wizard
  // only shows it.
  try {
    info.Created = attributes.GetDateTime(u"created", 0);
  } catch (const EConvertError&) {
    info.Created = 0;
  }
  return info;
}

namespace {

bool BreaksName(char16_t c) {
  return c < 0x20 || c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'"' ||
         c == u'<' || c == u'>' || c == u'|';
}

// Windows opens these devices whatever directory or extension a name has.
bool IsDeviceName(std::u16string_view Base) {
  static const char16_t* const kDevices[] = {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};
  for (const char16_t* device : kDevices)
    if (SameText(Base, device)) return true;
  if (Base.size() != 4) return false;
  const std::u16string_view prefix = Base.substr(0, 3);
  if (!SameText(prefix, u"COM") && !SameText(prefix, u"LPT")) return false;
  const char16_t digit = Base[3];
  // Superscript one to three count as digits here too.
  return (digit >= u'1' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' ||
         digit == u'\u00B3';
}

std::u16string TrimPart(std::u16string_view Part) {
  size_t begin = 0;
  while (begin < Part.size() && Part[begin] == u' ') ++begin;
  size_t end = Part.size();
  while (end > begin && (Part[end - 1] == u' ' || Part[end - 1] == u'.')) --end;
  return std::u16string(Part.substr(begin, end - begin));
}

}  // namespace

std::u16string PackageDirectoryName(std::u16string_view Name) {
  std::u16string result;
  size_t start = 0;
  for (size_t i = 0; i <= Name.size(); ++i) {
    if (i < Name.size() && !BreaksName(Name[i])) continue;
    // A part that trims to nothing was only dots and spaces: "." and ".." among them.
    const std::u16string part = TrimPart(Name.substr(start, i - start));
    if (!part.empty()) {
      if (!result.empty()) result += u'_';
      result += part;
    }
    start = i + 1;
  }
  if (result.empty()) return kPackageFallbackDirectory;
  size_t base = result.find(u'.');
  if (base == std::u16string::npos) base = result.size();
  // "CON .txt" is the console as well.
  while (base > 0 && result[base - 1] == u' ') --base;
  if (IsDeviceName(std::u16string_view(result).substr(0, base))) result.insert(base, u"_");
  return result;
}

}  // namespace vx
