// Entry names as paths: the checks that keep an entry inside the target directory on every
// system we build for, and the destination path made from a safe name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx {

enum class TZipNameProblem {
  None,
  Outside,   // ".." segments climb above the target
  Absolute,  // a leading separator (root, UNC, \\?\), or a drive letter
  Stream,    // ":" names an alternate data stream
  Device,    // CON, PRN, AUX, NUL, COM0-9, LPT0-9 and COM/LPT with a superscript 1-3,
             // with or without extension
  Invalid,   // empty, or a segment Windows would silently turn into "." or ".."
  Trailing,  // a segment ending in "." or " ", which Win32 strips ("foo." is "foo")
};

// Splits a stored name at "/" and "\" into the segments of the path it leads to: empty and
// "." segments dropped, ".." resolved. Anything unsafe is reported and Segments is then
// incomplete. The same rules hold in every build: an archive behaves alike everywhere.
TZipNameProblem SplitZipEntryName(std::u16string_view Name, std::vector<std::u16string>& Segments);

// The string-table id of the reason text of a problem (0 for None).
int ZipNameProblemText(TZipNameProblem Problem);

// The separator of the platform's paths.
#ifdef _WIN32
inline constexpr char16_t kZipPathDelim = u'\\';
#else
inline constexpr char16_t kZipPathDelim = u'/';
#endif

// DestDir and the segments joined with the platform's separator (no separator doubled).
std::u16string JoinZipPath(const std::u16string& DestDir,
                           const std::vector<std::u16string>& Segments);

}  // namespace vx
