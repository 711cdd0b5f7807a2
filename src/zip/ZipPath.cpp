#include "zip/ZipPath.h"

#include "res/LaStrings.h"
#include "rtl/SysUtils.h"

namespace vx {

namespace {

bool IsSeparator(char16_t c) {
  return c == u'/' || c == u'\\';
}

bool IsReservedDevice(std::u16string_view segment) {
  // Windows ignores the extension and trailing blanks of a device name: "nul.txt", "CON ".
  std::u16string_view base = segment.substr(0, segment.find(u'.'));
  while (!base.empty() && base.back() == u' ') base.remove_suffix(1);
  const std::u16string upper = UpperCase(base);
  if (upper == u"CON" || upper == u"PRN" || upper == u"AUX" || upper == u"NUL") return true;
  // COM0 and LPT0 too, and the superscript digits one to three, which Windows counts as
  // digits here.
  if (upper.size() != 4 || !(upper.starts_with(u"COM") || upper.starts_with(u"LPT"))) return false;
  const char16_t digit = upper[3];
  return (digit >= u'0' && digit <= u'9') || digit == u'\u00b9' || digit == u'\u00b2' ||
         digit == u'\u00b3';
}

}  // namespace

TZipNameProblem SplitZipEntryName(std::u16string_view Name, std::vector<std::u16string>& Segments) {
  Segments.clear();
  if (Name.empty()) return TZipNameProblem::Invalid;
  if (IsSeparator(Name[0])) return TZipNameProblem::Absolute;
  if (Name.size() >= 2 && Name[1] == u':' &&
      ((Name[0] >= u'A' && Name[0] <= u'Z') || (Name[0] >= u'a' && Name[0] <= u'z')))
    return TZipNameProblem::Absolute;
  if (Name.find(u':') != std::u16string_view::npos) return TZipNameProblem::Stream;

  size_t start = 0;
  while (start <= Name.size()) {
    size_t stop = start;
    while (stop < Name.size() && !IsSeparator(Name[stop])) ++stop;
    const std::u16string_view segment = Name.substr(start, stop - start);
    start = stop + 1;
    if (segment.empty() || segment == u".") continue;
    if (segment == u"..") {
      if (Segments.empty()) return TZipNameProblem::Outside;
      Segments.pop_back();
      continue;
    }
    // Windows drops trailing dots and blanks: "..." or ".. " would become "." or "..".
    std::u16string_view trimmed = segment;
    while (!trimmed.empty() && (trimmed.back() == u'.' || trimmed.back() == u' '))
      trimmed.remove_suffix(1);
    if (trimmed.empty()) return TZipNameProblem::Invalid;
    if (segment.find(u'\0') != std::u16string_view::npos) return TZipNameProblem::Invalid;
    if (IsReservedDevice(segment)) return TZipNameProblem::Device;
    if (segment.back() == u'.' || segment.back() == u' ') return TZipNameProblem::Trailing;
    Segments.emplace_back(segment);
  }
  return TZipNameProblem::None;
}

int ZipNameProblemText(TZipNameProblem Problem) {
  switch (Problem) {
    case TZipNameProblem::None:
      return 0;
    case TZipNameProblem::Outside:
      return res::SZipNameOutside;
    case TZipNameProblem::Absolute:
      return res::SZipNameAbsolute;
    case TZipNameProblem::Stream:
      return res::SZipNameStream;
    case TZipNameProblem::Device:
      return res::SZipNameDevice;
    case TZipNameProblem::Invalid:
      return res::SZipNameInvalid;
    case TZipNameProblem::Trailing:
      return res::SZipNameTrailing;
  }
  return res::SZipNameInvalid;
}

std::u16string JoinZipPath(const std::u16string& DestDir,
                           const std::vector<std::u16string>& Segments) {
  std::u16string path = DestDir;
  for (const std::u16string& segment : Segments) {
    if (!path.empty() && !IsSeparator(path.back())) path += kZipPathDelim;
    path += segment;
  }
  return path;
}

}  // namespace vx
