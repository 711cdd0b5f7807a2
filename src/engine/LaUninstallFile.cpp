#include "engine/LaUninstallFile.h"

#include "localization/LaTextFile.h"
#include "localization/LaUtils.h"
#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"

namespace vx {

namespace {

size_t FoldedHash(std::u16string_view Text) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (char16_t c : Text) {
    hash ^= FoldCase(c);
    hash *= 1099511628211ull;
  }
  return static_cast<size_t>(hash);
}

bool FoldedEqual(std::u16string_view A, std::u16string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (FoldCase(A[i]) != FoldCase(B[i])) return false;
  return true;
}

// The path and the stamp (empty when there is none) of a "file" record; false for any other
// record. Only a last field of exactly fourteen digits is a stamp; a ";" before it belongs to
// the path.
bool FileFields(std::u16string_view Line, std::u16string_view& Path, std::u16string_view& Stamp) {
  if (Line.size() < 5 || !FoldedEqual(Line.substr(0, 5), u"file;")) return false;
  const size_t last = Line.rfind(u';');
  const std::u16string_view field = Line.substr(last + 1);
  const bool stamped = last > 4 && field.size() == 14 &&
                       field.find_first_not_of(u"0123456789") == std::u16string_view::npos;
  Path = stamped ? Line.substr(5, last - 5) : Line.substr(5);
  Stamp = stamped ? field : std::u16string_view();
  return true;
}

}  // namespace

TLaUninstallFile::TLaUninstallFile() = default;

std::u16string TLaUninstallFile::Record(std::initializer_list<std::u16string_view> Fields) {
  std::u16string line;
  for (std::u16string_view field : Fields) {
    if (!line.empty()) line += u';';
    line += field;
  }
  return line;
}

std::u16string TLaUninstallFile::GetDirectory() const {
  const size_t slash = FileName_.find_last_of(u"\\/");
  if (slash == std::u16string::npos) return u"";
  // A root keeps its separator ("C:\").
  if (slash == 2 && FileName_[1] == u':') return FileName_.substr(0, 3);
  return FileName_.substr(0, slash == 0 ? 1 : slash);
}

int TLaUninstallFile::FindLine(std::u16string_view Line, size_t LineHash) const {
  const auto [first, last] = LineIndex_.equal_range(LineHash);
  for (auto it = first; it != last; ++it)
    if (FoldedEqual(Lines_.Strings(it->second), Line)) return it->second;
  return -1;
}

int TLaUninstallFile::FindFileRecord(std::u16string_view Path) const {
  const auto [first, last] = FileIndex_.equal_range(FoldedHash(Path));
  std::u16string_view path, stamp;
  for (auto it = first; it != last; ++it)
    if (FileFields(Lines_.Strings(it->second), path, stamp) && FoldedEqual(path, Path))
      return it->second;
  return -1;
}

void TLaUninstallFile::Append(std::u16string Line, size_t LineHash) {
  const int index = Lines_.Count();
  std::u16string_view path, stamp;
  if (FileFields(Line, path, stamp)) {
    // The last record of a path is the one whose stamp counts.
    const size_t hash = FoldedHash(path);
    bool replaced = false;
    const auto [first, last] = FileIndex_.equal_range(hash);
    for (auto it = first; it != last && !replaced; ++it) {
      std::u16string_view otherPath, otherStamp;
      if (FileFields(Lines_.Strings(it->second), otherPath, otherStamp) &&
          FoldedEqual(otherPath, path)) {
        it->second = index;
        replaced = true;
      }
    }
    if (!replaced) FileIndex_.emplace(hash, index);
  }
  LineIndex_.emplace(LineHash, index);
  Lines_.Add(std::move(Line));
}

std::u16string TLaUninstallFile::RecordedStamp(std::u16string_view File) const {
  const int index = FindFileRecord(MakeRelative(File));
  if (index < 0) return std::u16string();
  std::u16string_view path, stamp;
  FileFields(Lines_.Strings(index), path, stamp);
  return std::u16string(stamp);
}

void TLaUninstallFile::Load() {
  Lines_.Clear();
  LineIndex_.clear();
  FileIndex_.clear();
  if (FileName_.empty() || !FileExists(FileName_)) return;
  // The encoding follows the byte-order mark; a log without one (older or foreign) is text
  // of the system's code page.
  TLaTextFile file;
  file.Open(FileName_);
  while (!file.Eof()) {
    std::u16string line = file.ReadLine();
    if (!line.empty()) {
      const size_t hash = FoldedHash(line);
      Append(std::move(line), hash);
    }
  }
}

void TLaUninstallFile::Save() {
  TLaTextFile file;
  file.SetEncoding(teUtf8);
  file.SetLineBreaks({lbCR, lbLF});
  file.Rewrite(FileName_);
  for (int i = 0; i < Lines_.Count(); ++i) file.WriteLine(Lines_.Strings(i));
  file.Close();
}

void TLaUninstallFile::SetFileName(std::u16string Value) {
  FileName_ = std::move(Value);
  Directory_ = TLaDirectory(GetDirectory());
}

void TLaUninstallFile::Add(std::u16string_view Line) {
  if (Line.empty()) return;
  const size_t hash = FoldedHash(Line);
  if (FindLine(Line, hash) >= 0) return;
  // One record is one line: a field with a line break in it would reach the uninstaller as
  // two records it misreads. Fields are never escaped, so such a record cannot be kept.
  if (Line.find_first_of(u"\r\n") != std::u16string_view::npos)
    throw Exception(Format(LoadResString(res::SUninstallLineBreak), {Line}));
  Append(std::u16string(Line), hash);
}

std::u16string TLaUninstallFile::MakeRelative(std::u16string_view Path) const {
  if (!Path.empty() && Path.back() == u'\\') Path.remove_suffix(1);
  if (Directory_.IsSame(Path)) return u"";
  // What the setup writes lies below the log's folder: the rest of its path is the record.
  if (Directory_.Holds(Path)) return std::u16string(Directory_.Below(Path));
  std::u16string relative = RelativePath(Path, IncludeBackslash(GetDirectory()));
  // The uninstaller reads "..\" for each level to climb, then the remaining levels.
  if (relative.size() >= 2 && relative[0] == u'.' && relative[1] == u'\\') relative.erase(0, 2);
  return ExcludeBackslash(relative);
}

void TLaUninstallFile::AddDirectory(std::u16string_view Dir) {
  Add(Record({u"dir", MakeRelative(Dir)}));
}

void TLaUninstallFile::AddFile(std::u16string_view File, bool WithTimeStamp) {
  if (WithTimeStamp) {
    Add(Record({u"file", MakeRelative(File), FormatTimeStamp(FileDateTime(File), false)}));
  } else {
    Add(Record({u"file", MakeRelative(File)}));
  }
}

void TLaUninstallFile::AddWrittenFile(std::u16string_view File, TDateTime LastWrite) {
  Add(Record({u"file", MakeRelative(File), FormatTimeStamp(LastWrite, false)}));
}

void TLaUninstallFile::AddNewFile(std::u16string_view File, bool WithTimeStamp) {
  if (!FileExists(File)) AddFile(File, WithTimeStamp);
}

void TLaUninstallFile::AddLine(std::u16string_view File, std::u16string_view Text) {
  Add(Record({u"line", File, Text}));
}

void TLaUninstallFile::AddMissingLine(std::u16string_view File, std::u16string_view Text) {
  TLaTextFile file{std::u16string(File)};
  while (!file.Eof()) {
    if (AnsiSameText(file.ReadLine(), Text)) return;
  }
  AddLine(File, Text);
}

}  // namespace vx
