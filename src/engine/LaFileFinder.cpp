#include "engine/LaFileFinder.h"

#include <windows.h>

#include <vector>

#include "win/WinHandle.h"
#include "win/WinString.h"

namespace vx {

namespace {

std::u16string CurrentDirectory() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) return std::u16string();
    if (length < buffer.size()) return FromWide(buffer.data(), length);
    buffer.resize(length);  // the size asked for, terminator included
  }
}

bool EnterDirectory(const std::u16string& Dir) {
  return SetCurrentDirectoryW(AsWide(Dir)) != 0;
}

// Puts the caller's current directory back however the search ends.
class TCurrentDirectoryKeeper {
 public:
  TCurrentDirectoryKeeper() : Saved_(CurrentDirectory()) {}
  ~TCurrentDirectoryKeeper() {
    if (!Saved_.empty()) EnterDirectory(Saved_);
  }
  TCurrentDirectoryKeeper(const TCurrentDirectoryKeeper&) = delete;
  TCurrentDirectoryKeeper& operator=(const TCurrentDirectoryKeeper&) = delete;

 private:
  std::u16string Saved_;
};

bool IsDotEntry(const wchar_t* Name) {
  return Name[0] == L'.' && (Name[1] == L'\0' || (Name[1] == L'.' && Name[2] == L'\0'));
}

bool IsHiddenOrSystem(const WIN32_FIND_DATAW& Data) {
  return (Data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
}

bool IsDirectory(const WIN32_FIND_DATAW& Data) {
  return (Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Calls Visit for each entry of the current directory matching Mask, except "." and ".."
// and hidden or system entries, and directories unless WithDirectories. Visit returns
// false to stop.
template <class TVisit>
void EnumerateEntries(const std::u16string& Mask, bool WithDirectories, TVisit Visit) {
  WIN32_FIND_DATAW data;
  TFindHandle find(FindFirstFileW(AsWide(Mask), &data));
  if (!find) return;
  do {
    if (IsDotEntry(data.cFileName) || IsHiddenOrSystem(data)) continue;
    if (IsDirectory(data) && !WithDirectories) continue;
    if (!Visit(data)) return;
  } while (FindNextFileW(find.Get(), &data));
}

}  // namespace

void TLaFileFinder::Search() {
  if (Directory.empty()) return;
  TCurrentDirectoryKeeper keeper;
  // Without this check a missing directory would list the caller's current directory.
  if (!EnterDirectory(Directory)) return;
  SearchCurrentDirectory();
}

void TLaFileFinder::SearchCurrentDirectory() {
  const std::u16string here = CurrentDirectory();
  if (here.empty()) return;
  std::u16string prefix = here;
  if (prefix.back() != u'\\') prefix += u'\\';

  EnumerateEntries(Mask, (Kinds & fkDirectories) != 0, [&](const WIN32_FIND_DATAW& data) {
    std::u16string name = FromWide(data.cFileName);
    if (Options & foNoExtension) {
      const size_t dot = name.rfind(u'.');
      if (dot != std::u16string::npos) name.resize(dot);
    }
    if (!(Options & foNoPath)) name = prefix + name;
    const uint8_t kind = IsDirectory(data) ? fkDirectories : fkFiles;
    if (Kinds & kind) Files_.Add(std::move(name));
    return true;
  });

  if (!(Options & foRecursive)) return;
  EnumerateEntries(u"*.*", true, [&](const WIN32_FIND_DATAW& data) {
    if (!IsDirectory(data)) return true;
    if (!EnterDirectory(FromWide(data.cFileName))) return false;
    SearchCurrentDirectory();
    // Back by the full path, which holds also when a deeper level could not return.
    return EnterDirectory(here);
  });
}

}  // namespace vx
