#include "uninstall/LaUninstaller.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/LaInstaller.h"
#include "engine/LaSystemIntegration.h"
#include "engine/LaUninstallFile.h"
#include "localization/LaTextFile.h"
#include "localization/LaUtils.h"
#include "res/LaStrings.h"
#include "rtl/ResString.h"
#include "rtl/StringList.h"
#include "rtl/SysUtils.h"
#include "win/WinHandle.h"
#include "win/WinRegistry.h"
#include "win/WinString.h"

namespace vx {

namespace {

enum TRecordKind : uint8_t { rkFile, rkDir, rkRegKey, rkRegValue, rkLine, rkUnknown };

struct TRootName {
  const char16_t* Name;
  HKEY Key;
};

// Only the roots the setup writes below; the others (performance data, configuration) are
// nobody's to change from a log.
const TRootName kRoots[] = {
    {u"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {u"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {u"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {u"HKEY_USERS", HKEY_USERS},
};

constexpr char16_t kProductKey[] = u"Software\\Vexilon";

std::vector<std::u16string> Split(const std::u16string& Text, char16_t Separator) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = Text.find(Separator, start);
    parts.push_back(Text.substr(start, end == std::u16string::npos ? end : end - start));
    if (end == std::u16string::npos) return parts;
    start = end + 1;
  }
}

bool IsDigits(std::u16string_view Text, size_t Count) {
  return Text.size() == Count &&
         std::all_of(Text.begin(), Text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

bool SameOrBelow(const std::u16string& Path, const std::u16string& Root) {
  return AnsiSameText(Path, Root) || IsBelowDirectory(Path, Root);
}

bool IsAbsolute(const std::u16string& Path) {
  return (Path.size() >= 3 && Path[1] == u':' && Path[2] == u'\\' &&
          ((Path[0] >= u'A' && Path[0] <= u'Z') || (Path[0] >= u'a' && Path[0] <= u'z'))) ||
         (Path.size() > 2 && Path[0] == u'\\' && Path[1] == u'\\');
}

// A path in the form the log may use: no device or long-path prefixes, no wildcards, no
// stream names (a colon after the drive), no empty, "." or ".." level left after folding,
// no level ending in a dot or a space (the system drops those, so they alias others).
// Returns the folded full path, or empty.
std::u16string Normalize(const std::u16string& Path) {
  if (Path.find_first_of(u"/*?\"<>|") != std::u16string::npos) return u"";
  if (std::any_of(Path.begin(), Path.end(), [](char16_t c) { return c < 0x20; })) return u"";
  if (!IsAbsolute(Path)) return u"";
  if (Path.rfind(u"\\\\?\\", 0) == 0 || Path.rfind(u"\\\\.\\", 0) == 0) return u"";
  const bool unc = Path[0] == u'\\';
  if (Path.find(u':', unc ? 0 : 2) != std::u16string::npos) return u"";
  // The fixed prefix: "C:" or "\\server\share".
  std::vector<std::u16string> parts = Split(unc ? Path.substr(2) : Path, u'\\');
  const size_t fixed = unc ? 2 : 1;
  if (parts.size() < fixed || std::any_of(parts.begin(), parts.begin() + fixed,
                                          [](const std::u16string& p) { return p.empty(); }))
    return u"";
  std::vector<std::u16string> levels(parts.begin(), parts.begin() + fixed);
  for (size_t i = fixed; i < parts.size(); ++i) {
    const std::u16string& part = parts[i];
    if (part == u".") continue;
    if (part == u"..") {
      if (levels.size() == fixed) return u"";  // above the root
      levels.pop_back();
      continue;
    }
    if (part.empty() || part.back() == u'.' || part.back() == u' ') return u"";
    levels.push_back(part);
  }
  std::u16string result = unc ? u"\\\\" : u"";
  for (size_t i = 0; i < levels.size(); ++i) result += (i ? u"\\" : u"") + levels[i];
  if (levels.size() == fixed && !unc) result += u'\\';
  return result;
}

// A registry path as the setup records it, relative to its root: no empty, "." or ".."
// level, no control characters. Empty when malformed.
std::u16string NormalizeKey(std::u16string Key) {
  if (!Key.empty() && Key[0] == u'\\') Key.erase(0, 1);
  if (Key.empty()) return u"";
  if (std::any_of(Key.begin(), Key.end(), [](char16_t c) { return c < 0x20; })) return u"";
  for (const std::u16string& level : Split(Key, u'\\'))
    if (level.empty() || level == u"." || level == u"..") return u"";
  return Key;
}

std::u16string FullPathOf(const std::u16string& Path) {
  wchar_t buffer[MAX_PATH * 4];
  DWORD length = GetFullPathNameW(AsWide(Path), MAX_PATH * 4, buffer, nullptr);
  std::u16string full = length && length < MAX_PATH * 4 ? FromWide(buffer, length) : Path;
  length = GetLongPathNameW(AsWide(full), buffer, MAX_PATH * 4);
  if (length && length < MAX_PATH * 4) full = FromWide(buffer, length);
  return IsRootPath(full) ? full : ExcludeBackslash(full);
}

std::u16string Unquoted(const std::u16string& Text) {
  if (Text.size() >= 2 && Text.front() == u'"') {
    const size_t end = Text.find(u'"', 1);
    return Text.substr(1, end == std::u16string::npos ? end : end - 1);
  }
  return Text;
}

// The directory part of a full path ("C:\" for a file in a drive's root), the name part and
// the name's extension with its dot.
std::u16string DirOf(const std::u16string& Path) {
  const size_t slash = Path.rfind(u'\\');
  if (slash == std::u16string::npos) return u"";
  if (slash == 2 && Path[1] == u':') return Path.substr(0, 3);
  return Path.substr(0, slash);
}
std::u16string NameOf(const std::u16string& Path) {
  const size_t slash = Path.rfind(u'\\');
  return slash == std::u16string::npos ? Path : Path.substr(slash + 1);
}
std::u16string ExtOf(const std::u16string& Path) {
  const std::u16string name = NameOf(Path);
  const size_t dot = name.rfind(u'.');
  return dot == std::u16string::npos ? u"" : name.substr(dot);
}

DWORD Attributes(const std::u16string& Path) {
  return GetFileAttributesW(AsWide(Path));
}

bool IsMissing(DWORD Error) {
  return Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND;
}

// An open key's number of subkeys and values; false when it cannot say.
bool KeyContent(HKEY Key, DWORD& SubKeys, DWORD& Values) {
  return RegQueryInfoKeyW(Key, nullptr, nullptr, nullptr, &SubKeys, nullptr, nullptr, &Values,
                          nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

std::string ReadBytes(const std::u16string& FileName) {
  std::ifstream in(AsWide(FileName), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Strict UTF-8 to UTF-16; false for anything that is not valid UTF-8.
bool DecodeUtf8(std::string_view Bytes, std::u16string& Text) {
  Text.clear();
  if (Bytes.empty()) return true;
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Bytes.data(),
                                         static_cast<int>(Bytes.size()), nullptr, 0);
  if (length <= 0) return false;
  Text.resize(static_cast<size_t>(length));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Bytes.data(), static_cast<int>(Bytes.size()),
                      AsWide(Text.data()), length);
  return Text.find(u'\0') == std::u16string::npos;
}

}  // namespace

struct TLaUninstaller::TRecord {
  TRecordKind Kind = rkUnknown;
  std::u16string Line;
  std::u16string Path;  // files and directories: the full path; lines: the text file
  std::u16string Stamp;
  HKEY Root = nullptr;
  std::u16string RootName, Key, Name, Previous;
  std::u16string Text;
  bool Malformed = false;

  std::u16string Target() const {
    switch (Kind) {
      case rkFile:
      case rkDir:
        return Path;
      case rkRegKey:
        return RootName + u"\\" + Key;
      case rkRegValue:
        return RootName + u"\\" + Key + u" [" + Name + u"]";
      case rkLine:
        return Path + u": " + Text;
      default:
        return Line;
    }
  }
};

TLaUninstaller::TLaUninstaller(std::u16string Directory) : Directory_(FullPathOf(Directory)) {}

std::u16string TLaUninstaller::LogFileName() const {
  return IncludeBackslash(Directory_) + kLogName;
}

bool TLaUninstaller::Prepare() {
  Records_.clear();
  Kept_.clear();
  Roots_.clear();
  OtherInstallations_.clear();
  UninstallKey_.clear();
  Failed_ = false;
  Refused_ = false;
  Executed_ = false;
  if (!ReadLog()) return false;
  ReadRegistryFacts();
  FindPersonalDirectoryOfStoppedRun();
  // A directory that is a drive's root, or the Windows directory, is never one the setup
  // made: nothing is removed from there, whatever the log says.
  wchar_t windows[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
  const std::u16string windowsDir = length ? FromWide(windows, length) : u"";
  const auto system = [&](const std::u16string& Dir) {
    return IsRootPath(Dir) || (!windowsDir.empty() &&
                               (SameOrBelow(Dir, windowsDir) || IsBelowDirectory(windowsDir, Dir)));
  };
  // The same for the personal directories the registry named.
  Roots_.erase(std::remove_if(Roots_.begin(), Roots_.end(),
                              [&](const TRoot& Root) { return system(Root.Path); }),
               Roots_.end());
  if (!system(Directory_)) Roots_.push_back({Directory_, rkInstall});
  if (const std::u16string programs = SpecialFolder(sfPrograms); !programs.empty())
    Roots_.push_back({FullPathOf(programs), rkMenu});
  if (const std::u16string desktop = SpecialFolder(sfDesktop); !desktop.empty())
    Roots_.push_back({FullPathOf(desktop), rkDesktop});
  return !Records_.empty();
}

bool TLaUninstaller::ReadLog() {
  const std::u16string name = LogFileName();
  if (!FileExists(name)) return false;
  std::string bytes = ReadBytes(name);
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    const std::string_view raw(bytes.data() + start, end - start);
    start = end + 1;
    if (raw.empty()) continue;
    std::u16string line;
    // A line that is not UTF-8 cannot be acted on; it is kept as a mark and reported.
    Records_.push_back(DecodeUtf8(raw, line) ? line : std::u16string(1, u'\uFFFF'));
  }
  return true;
}

void TLaUninstaller::ReadRegistryFacts() {
  // The personal directory of each run into this directory, from the "SetupN" keys the log
  // names; read before the run removes them.
  for (const std::u16string& line : Records_) {
    TRecord record;
    if (!Parse(line, record) || record.Kind != rkRegKey || record.Root != HKEY_LOCAL_MACHINE)
      continue;
    const std::u16string key = record.Key;
    if (!IsBelowDirectory(key, kProductKey)) continue;
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(u"\\" + key)) continue;
    try {
      if (!AnsiSameText(FullPathOf(registry.ReadString(u"InstallDir")), Directory_)) continue;
      const std::u16string personal = registry.ReadString(u"PersonalDir");
      if (!personal.empty() && IsAbsolute(personal) && !IsRootPath(personal))
        Roots_.push_back({FullPathOf(personal), rkPersonal});
    } catch (const std::exception&) {
      // A value of another type: no personal directory from this key.
    }
  }

  // The uninstall entry that starts our program, and the installations beside this one.
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!registry.OpenKeyReadOnly(kUninstallRoot)) return;
  TStringList names;
  registry.GetKeyNames(names);
  const std::u16string self = IncludeBackslash(Directory_) + kProgramName;
  for (int i = 0; i < names.Count(); ++i) {
    TRegistry entry(KEY_READ);
    entry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!entry.OpenKeyReadOnly(std::u16string(kUninstallRoot) + u"\\" + names.Strings(i))) continue;
    std::u16string program;
    try {
      program = Unquoted(entry.ReadString(u"UninstallString"));
    } catch (const std::exception&) {
      continue;
    }
    if (!IsAbsolute(program) || !AnsiSameText(NameOf(program), kProgramName)) continue;
    const std::u16string directory = FullPathOf(DirOf(program));
    if (AnsiSameText(directory, Directory_)) {
      if (!UninstallKey_.empty()) continue;
      UninstallKey_ = names.Strings(i);
      // Sample packs that go to the personal folder land in the documents folder below the
      // program folder's name.
      std::u16string folder;
      try {
        folder = entry.ReadString(u"InstallFolder");
      } catch (const std::exception&) {
      }
      const std::u16string documents = SpecialFolder(sfPersonal);
      if (!folder.empty() && !documents.empty()) {
        const std::u16string samples = Normalize(IncludeBackslash(FullPathOf(documents)) + folder);
        if (!samples.empty() && IsBelowDirectory(samples, FullPathOf(documents)))
          Roots_.push_back({samples, rkPersonal});
      }
    } else if (FileExists(IncludeBackslash(directory) + kLogName)) {
      OtherInstallations_.push_back(directory);
    }
  }
}

void TLaUninstaller::FindPersonalDirectoryOfStoppedRun() {
  const bool named = std::any_of(Roots_.begin(), Roots_.end(),
                                 [](const TRoot& Root) { return Root.Kind == rkPersonal; });
  // An entry or a "SetupN" key names the installation: its run reached the registry part.
  if (named || !UninstallKey_.empty()) return;
  const std::u16string documentsFolder = SpecialFolder(sfPersonal);
  if (documentsFolder.empty()) return;
  const std::u16string documents = FullPathOf(documentsFolder);
  // The samples' folder is the folder right below the documents folder that holds the
  // first file or folder the run wrote there.
  for (const std::u16string& line : Records_) {
    TRecord record;
    if (!Parse(line, record) || record.Malformed ||
        (record.Kind != rkDir && record.Kind != rkFile) || !IsBelowDirectory(record.Path, documents))
      continue;
    std::u16string folder = record.Path;
    while (!AnsiSameText(DirOf(folder), documents) && DirOf(folder).size() < folder.size())
      folder = DirOf(folder);
    Roots_.push_back({folder, rkPersonal});
    return;
  }
}

bool TLaUninstaller::IsHandedOverWhenNotEmpty(const TRecord& Record) const {
  if (Record.Kind != rkDir) return true;
  const TRoot* root = PlaceOf(Record.Path, true);
  return root != nullptr && root->Kind == rkMenu;
}

std::u16string TLaUninstaller::OwnedKey(const TRecord& Record) {
  const auto below = [&](HKEY Root, const std::u16string& Key) {
    return Record.Root == Root &&
           (AnsiSameText(Record.Key, Key) || IsBelowDirectory(Record.Key, Key));
  };
  if (below(HKEY_LOCAL_MACHINE, kProductKey)) return kProductKey;
  for (int i = 0; i < TLaFileAssociations::Count; ++i) {
    for (const std::u16string& key : {std::u16string(TLaFileAssociations::Items(i).Extension),
                                      TLaFileAssociations::FileClass(i)})
      if (below(HKEY_CLASSES_ROOT, key)) return key;
  }
  return u"";
}

bool TLaUninstaller::Parse(const std::u16string& Line, TRecord& Record) const {
  Record = TRecord();
  Record.Line = Line;
  const size_t semicolon = Line.find(u';');
  if (semicolon == std::u16string::npos) return false;
  const std::u16string keyword = Line.substr(0, semicolon);
  const std::u16string rest = Line.substr(semicolon + 1);
  // Fields are never quoted, so a ";" in a path is the path's own: only a last field of
  // exactly fourteen digits is a file's time stamp.
  if (keyword == u"file" || keyword == u"dir") {
    Record.Kind = keyword == u"file" ? rkFile : rkDir;
    std::u16string path = rest;
    const size_t last = rest.rfind(u';');
    if (Record.Kind == rkFile && last != std::u16string::npos &&
        IsDigits(std::u16string_view(rest).substr(last + 1), 14)) {
      Record.Stamp = rest.substr(last + 1);
      path = rest.substr(0, last);
    }
    Record.Path = Resolve(path);
    Record.Malformed = Record.Path.empty();
    if (Record.Malformed) Record.Path = path;
    return true;
  }
  if (keyword == u"regkey" || keyword == u"regvalue") {
    Record.Kind = keyword == u"regkey" ? rkRegKey : rkRegValue;
    std::vector<std::u16string> fields = Split(rest, u';');
    const size_t needed = Record.Kind == rkRegKey ? 2 : 4;
    if (fields.size() < needed) return false;
    Record.RootName = fields[0];
    for (const TRootName& root : kRoots)
      if (Record.RootName == root.Name) Record.Root = root.Key;
    if (Record.Kind == rkRegKey) {
      // A key's path is the last field; a ";" in it belongs to it.
      std::u16string key = rest.substr(fields[0].size() + 1);
      Record.Key = NormalizeKey(key);
      Record.Malformed = Record.Root == nullptr || Record.Key.empty();
      if (Record.Malformed) Record.Key = key;
    } else {
      Record.Key = NormalizeKey(fields[1]);
      Record.Name = fields[2];
      // The previous data is the last field: every ";" after the name belongs to it.
      for (size_t i = 3; i < fields.size(); ++i)
        Record.Previous += (i > 3 ? u";" : u"") + fields[i];
      Record.Malformed = Record.Root == nullptr || Record.Key.empty();
      if (Record.Malformed) Record.Key = fields[1];
    }
    return true;
  }
  if (keyword == u"line") {
    // The directives the setup adds hold no ";": the text is the last field.
    const size_t last = rest.rfind(u';');
    if (last == std::u16string::npos) return false;
    Record.Kind = rkLine;
    Record.Text = rest.substr(last + 1);
    Record.Path = Normalize(rest.substr(0, last));
    Record.Malformed = Record.Path.empty();
    if (Record.Malformed) Record.Path = rest.substr(0, last);
    return true;
  }
  return false;
}

std::u16string TLaUninstaller::Resolve(const std::u16string& Path) const {
  if (Path.empty()) return Directory_;
  if (IsAbsolute(Path)) return Normalize(Path);
  // A rooted path ("\dir") or a drive-relative one ("D:dir") depends on the current drive
  // and directory: never ours.
  if (Path[0] == u'\\' || (Path.size() > 1 && Path[1] == u':')) return u"";
  return Normalize(IncludeBackslash(Directory_) + Path);
}

const TLaUninstaller::TRoot* TLaUninstaller::PlaceOf(const std::u16string& Path,
                                                     bool Directory) const {
  for (const TRoot& root : Roots_) {
    switch (root.Kind) {
      case rkInstall:
      case rkPersonal:
        if (SameOrBelow(Path, root.Path)) return &root;
        break;
      case rkMenu:
        // Program folders and their links; the programs folder itself is the system's.
        if (IsBelowDirectory(Path, root.Path) && (Directory || AnsiSameText(ExtOf(Path), u".lnk")))
          return &root;
        break;
      case rkDesktop:
        if (!Directory && AnsiSameText(DirOf(Path), root.Path) &&
            AnsiSameText(ExtOf(Path), u".lnk"))
          return &root;
        break;
    }
  }
  return nullptr;
}

bool TLaUninstaller::LinkOnTheWay(const std::u16string& Path, const TRoot& Root) const {
  // Every level below the place, the target included: a junction or symbolic link there
  // would lead the removal somewhere else (a directory link removed under Wine even takes
  // the directory it points to). The installation and personal directories are checked
  // themselves too: the setup made them, so a link there was put in their place by someone
  // else. The desktop and the programs folder are the system's, and may lead elsewhere by
  // the user's own choice.
  const bool ownPlace = Root.Kind == rkInstall || Root.Kind == rkPersonal;
  std::u16string level = Path;
  while (IsBelowDirectory(level, Root.Path) || AnsiSameText(level, Path) ||
         (ownPlace && AnsiSameText(level, Root.Path))) {
    const DWORD attributes = Attributes(level);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
      return true;
    const std::u16string parent = DirOf(level);
    if (parent.size() >= level.size()) break;
    level = parent;
  }
  return false;
}

TLaUndoResult TLaUninstaller::CheckRecord(const TRecord& Record) const {
  if (Record.Kind == rkUnknown) return urUnreadable;
  if (Record.Malformed) return urOutside;
  switch (Record.Kind) {
    case rkFile:
    case rkDir: {
      const TRoot* root = PlaceOf(Record.Path, Record.Kind == rkDir);
      if (!root || LinkOnTheWay(Record.Path, *root)) return urOutside;
      return urDone;
    }
    case rkRegKey:
    case rkRegValue: {
      if (!OwnedKey(Record).empty()) return urDone;
      // Windows Help is the system's key: only the values naming our help files are ours.
      if (Record.Kind == rkRegValue && Record.Root == HKEY_LOCAL_MACHINE &&
          AnsiSameText(Record.Key, kWinHelpKey) &&
          (AnsiSameText(Record.Name, kVclHelpFile) || AnsiSameText(Record.Name, kVclContentsFile)))
        return urDone;
      return urOutside;
    }
    case rkLine: {
      // A directive line in the OpenHelp index of an IDE that is installed.
      const std::u16string extension = ExtOf(Record.Path);
      bool directive = false;
      for (const TLaHelpDirective& d : kHelpDirectives)
        directive =
            directive || (AnsiSameText(extension, d.Extension) &&
                          AnsiSameText(Record.Text, std::u16string(d.Directive) + d.HelpFile));
      if (!directive) return urOutside;
      const std::u16string directory = DirOf(Record.Path);
      for (const TLaIdeVersion& ide : kIdeVersions) {
        TRegistry registry(KEY_READ);
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!registry.OpenKeyReadOnly(ide.Key)) continue;
        std::u16string rootDir;
        try {
          rootDir = registry.ReadString(u"RootDir");
        } catch (const std::exception&) {
          continue;
        }
        if (!rootDir.empty() && IsAbsolute(rootDir) &&
            AnsiSameText(directory, IncludeBackslash(FullPathOf(rootDir)) + u"Help")) {
          const DWORD attributes = Attributes(Record.Path);
          if (attributes != INVALID_FILE_ATTRIBUTES &&
              (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)))
            return urOutside;
          return urDone;
        }
      }
      return urOutside;
    }
    default:
      return urUnreadable;
  }
}

TLaUndoResult TLaUninstaller::Check(const std::u16string& Line, std::u16string& Target) const {
  TRecord record;
  if (!Parse(Line, record)) {
    Target = Line;
    return urUnreadable;
  }
  Target = record.Target();
  return CheckRecord(record);
}

void TLaUninstaller::Keep(TLaUndoItem Item) {
  if (Item.Result == urFailed) Failed_ = true;
  // What the uninstaller refused to touch is still there: not removed, so never a success.
  if (Item.Result == urOutside) Refused_ = true;
  Kept_.push_back(std::move(Item));
}

void TLaUninstaller::Execute() {
  Kept_.clear();
  Failed_ = false;
  Refused_ = false;
  const int total = static_cast<int>(Records_.size());
  // Directories and keys that were not empty yet: a log whose order does not match the
  // nesting (records handed over from another installation come last) still empties them
  // once the rest is gone.
  std::vector<TRecord> retry;
  // The product's own keys name this installation's personal directory: they stay until
  // everything else is gone, so that a run after a failure still knows where it may remove.
  std::vector<TRecord> deferred;
  const auto settle = [this](TRecord Record, std::vector<TRecord>& NotEmpty) {
    TLaUndoItem item = Undo(Record);
    if (item.Result == urNotEmpty) {
      NotEmpty.push_back(std::move(Record));
    } else if (item.Result != urDone) {
      Keep(std::move(item));
    }
  };
  const auto retryNotEmpty = [this](const std::vector<TRecord>& NotEmpty) {
    for (const TRecord& record : NotEmpty) {
      TLaUndoItem item{record.Line, record.Target(), urDone};
      item.Result = record.Kind == rkDir ? UndoDirectory(record.Path, item.Error)
                                         : UndoKey(record, item.Error);
      if (item.Result == urNotEmpty && Heir() && IsHandedOverWhenNotEmpty(record))
        HandOver(record, item);
      if (item.Result != urDone) Keep(std::move(item));
    }
  };
  int lastPercent = -1;
  for (int i = total - 1; i >= 0; --i) {
    TRecord record;
    const std::u16string& line = Records_[static_cast<size_t>(i)];
    if (!Parse(line, record)) {
      Keep({line == u"\uFFFF" ? u"" : line,
            line == u"\uFFFF" ? LoadResString(res::SUninstallDamagedLine) : line, urUnreadable});
    } else if (!record.Malformed && record.Root == HKEY_LOCAL_MACHINE &&
               OwnedKey(record) == kProductKey) {
      deferred.push_back(std::move(record));
    } else {
      settle(std::move(record), retry);
    }
    const int percent = static_cast<int>((total - i) * 100LL / (total + 1));
    if (OnProgress && percent != lastPercent) OnProgress(percent);
    lastPercent = percent;
  }
  retryNotEmpty(retry);
  if (!Failed_) {
    std::vector<TRecord> notEmpty;
    for (TRecord& record : deferred) settle(std::move(record), notEmpty);
    retryNotEmpty(notEmpty);
  }
  SaveHandOvers();
  Executed_ = true;
}

bool TLaUninstaller::StillThere(const TRecord& Record) const {
  switch (Record.Kind) {
    case rkFile:
    case rkDir:
    case rkLine:
      return Record.Malformed || Attributes(Record.Path) != INVALID_FILE_ATTRIBUTES;
    case rkRegKey:
    case rkRegValue: {
      if (Record.Malformed || Record.Root == nullptr) return true;
      TRegKey key;
      return !IsMissing(static_cast<DWORD>(
          RegOpenKeyExW(Record.Root, AsWide(Record.Key), 0, KEY_READ, key.Receive())));
    }
    default:
      return true;
  }
}

TLaUndoItem TLaUninstaller::Undo(const TRecord& Record) {
  TLaUndoItem item{Record.Line, Record.Target(), CheckRecord(Record)};
  // A record refused for where it points names nothing to keep once that is gone.
  if (item.Result == urOutside && !StillThere(Record)) item.Result = urDone;
  if (item.Result != urDone) return item;
  switch (Record.Kind) {
    case rkFile:
      item.Result = UndoFile(Record, item.Error);
      break;
    case rkDir:
      // The installation directory itself goes last, with the log (Finish).
      if (!AnsiSameText(Record.Path, Directory_))
        item.Result = UndoDirectory(Record.Path, item.Error);
      break;
    case rkRegKey:
      item.Result = UndoKey(Record, item.Error);
      break;
    case rkRegValue:
      item.Result = UndoValue(Record, item.Error);
      if (item.Result == urShared) HandOver(Record, item);
      break;
    case rkLine:
      // An installation beside this one uses the same help line, and its setup found the
      // line there already, so its log does not name it: while one is left, the line is
      // handed over instead of taken out.
      if (Heir() && FileHasLine(Record)) {
        HandOver(Record, item);
      } else {
        item.Result = UndoLine(Record, item.Error);
      }
      break;
    default:
      item.Result = urUnreadable;
  }
  return item;
}

bool TLaUninstaller::FileHasLine(const TRecord& Record) {
  if (!FileExists(Record.Path)) return false;
  try {
    TLaTextFile reader(Record.Path);
    while (!reader.Eof())
      if (AnsiSameText(reader.ReadLine(), Record.Text)) return true;
  } catch (const std::exception&) {
    // Unreadable: whatever is done with the line then fails and is reported there.
  }
  return false;
}

TLaUndoResult TLaUninstaller::UndoFile(const TRecord& Record, uint32_t& Error) {
  const std::u16string& path = Record.Path;
  // The log and the program are removed by Finish, once everything else is gone.
  if (AnsiSameText(path, LogFileName()) ||
      AnsiSameText(path, IncludeBackslash(Directory_) + kProgramName))
    return urDone;
  const DWORD attributes = Attributes(path);
  // Gone, or a directory of that name: nothing the setup wrote is left to remove.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return urDone;
  if (!Record.Stamp.empty() && FormatTimeStamp(FileDateTime(path), false) != Record.Stamp)
    return urChanged;
  if (attributes & FILE_ATTRIBUTE_READONLY)
    SetFileAttributesW(AsWide(path), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  if (DeleteFileW(AsWide(path))) return urDone;
  Error = GetLastError();
  if (IsMissing(Error)) return urDone;
  // Put the mark back on a file that stays.
  if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(AsWide(path), attributes);
  return urFailed;
}

TLaUndoResult TLaUninstaller::UndoDirectory(const std::u16string& Path, uint32_t& Error) {
  // Gone, or a file of that name (the directory was never made, or was replaced since):
  // there is no directory of the setup's to remove.
  const DWORD attributes = Attributes(Path);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return urDone;
  if (RemoveDirectoryW(AsWide(Path))) return urDone;
  Error = GetLastError();
  if (IsMissing(Error)) return urDone;
  if (Error == ERROR_DIR_NOT_EMPTY) return urNotEmpty;
  return urFailed;
}

TLaUndoResult TLaUninstaller::UndoKey(const TRecord& Record, uint32_t& Error) {
  TRegKey key;
  LONG status = RegOpenKeyExW(Record.Root, AsWide(Record.Key), 0, KEY_READ, key.Receive());
  if (IsMissing(static_cast<DWORD>(status))) return urDone;
  DWORD subKeys = 0, values = 0;
  if (status != ERROR_SUCCESS || !KeyContent(key.Get(), subKeys, values)) {
    Error = static_cast<uint32_t>(status);
    return urFailed;
  }
  if (subKeys || values) return urNotEmpty;
  key.Close();
  status = RegDeleteKeyW(Record.Root, AsWide(Record.Key));
  if (status != ERROR_SUCCESS && !IsMissing(static_cast<DWORD>(status))) {
    Error = static_cast<uint32_t>(status);
    return urFailed;
  }
  // Opening a key makes its missing levels, and the log names only the key itself: the
  // levels between it and the key the setup owns go as well once they are empty.
  const std::u16string owned = OwnedKey(Record);
  std::u16string level = Record.Key;
  for (;;) {
    const size_t slash = level.rfind(u'\\');
    if (slash == std::u16string::npos) break;
    level.resize(slash);
    if (!IsBelowDirectory(level, owned)) break;
    TRegKey parent;
    if (RegOpenKeyExW(Record.Root, AsWide(level), 0, KEY_READ, parent.Receive()) != ERROR_SUCCESS ||
        !KeyContent(parent.Get(), subKeys, values) || subKeys || values)
      break;
    parent.Close();
    if (RegDeleteKeyW(Record.Root, AsWide(level)) != ERROR_SUCCESS) break;
  }
  return urDone;
}

const std::u16string* TLaUninstaller::Heir() const {
  return OtherInstallations_.empty() ? nullptr : &OtherInstallations_.front();
}

bool TLaUninstaller::InSharedArea(const TRecord& Record) const {
  if (Record.Kind != rkRegValue && Record.Kind != rkRegKey) return false;
  if (Record.Root == HKEY_LOCAL_MACHINE && AnsiSameText(Record.Key, kWinHelpKey)) return true;
  return Record.Root == HKEY_CLASSES_ROOT;
}

void TLaUninstaller::HandOver(const TRecord& Record, TLaUndoItem& Item) {
  // Handed-over records are undone by the heir; the reverse order of our log is kept by
  // appending them in log order.
  if (Record.Kind == rkDir) {
    HandedDirectories_.insert(HandedDirectories_.begin(), Record.Path);
  } else {
    HandedLines_.insert(HandedLines_.begin(), Record.Line);
  }
  Item.Result = urShared;
  Item.Error = 0;
}

void TLaUninstaller::SaveHandOvers() {
  if ((HandedLines_.empty() && HandedDirectories_.empty()) || !Heir()) return;
  TLaUninstallFile log;
  log.SetFileName(IncludeBackslash(*Heir()) + kLogName);
  try {
    log.Load();
    for (const std::u16string& directory : HandedDirectories_) log.AddDirectory(directory);
    for (const std::u16string& line : HandedLines_) log.Add(line);
    log.Save();
  } catch (const std::exception&) {
    // The other installation's log cannot take them: nobody would ever remove them. The
    // run fails, so that this log, which still names them, stays for another run.
    Keep({u"", log.FileName(), urFailed, GetLastError()});
  }
  HandedLines_.clear();
  HandedDirectories_.clear();
}

bool TLaUninstaller::UsedByOtherInstallation(const std::u16string& Data) const {
  if (PosIgnoreCase(IncludeBackslash(Directory_), Data) > 0) return false;
  return std::any_of(
      OtherInstallations_.begin(), OtherInstallations_.end(),
      [&](const std::u16string& Dir) { return PosIgnoreCase(IncludeBackslash(Dir), Data) > 0; });
}

TLaUndoResult TLaUninstaller::UndoValue(const TRecord& Record, uint32_t& Error) {
  TRegKey key;
  // Never made again: a key that is gone has no value to put back.
  LONG status = RegOpenKeyExW(Record.Root, AsWide(Record.Key), 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                              key.Receive());
  if (IsMissing(static_cast<DWORD>(status))) return urDone;
  if (status != ERROR_SUCCESS) {
    Error = static_cast<uint32_t>(status);
    return urFailed;
  }
  const wchar_t* name = AsWide(Record.Name);
  DWORD type = 0, size = 0;
  status = RegQueryValueExW(key.Get(), name, nullptr, &type, nullptr, &size);
  const bool exists = status == ERROR_SUCCESS;
  if (exists && (type == REG_SZ || type == REG_EXPAND_SZ)) {
    std::u16string data(size / sizeof(char16_t) + 1, u'\0');
    DWORD bytes = static_cast<DWORD>(data.size() * sizeof(char16_t));
    if (RegQueryValueExW(key.Get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()),
                         &bytes) == ERROR_SUCCESS) {
      data.resize(std::min<size_t>(bytes / sizeof(char16_t), data.size()));
      data.resize(std::char_traits<char16_t>::length(data.c_str()));
      // A second installation that registered itself over ours keeps its value; one that
      // shares a value we made (a file type's class name) keeps it as well.
      if (UsedByOtherInstallation(data)) return urShared;
      if (Heir() && InSharedArea(Record) && Record.Previous.empty() &&
          PosIgnoreCase(IncludeBackslash(Directory_), data) == 0)
        return urShared;
    }
  }
  // Previous data that names a file or folder which is gone (the installation it belonged
  // to was removed meanwhile) would be a dead registration: the value goes instead.
  bool restore = !Record.Previous.empty();
  if (restore) {
    const std::u16string target = Unquoted(Record.Previous);
    if (IsAbsolute(target) && Attributes(ExcludeBackslash(target)) == INVALID_FILE_ATTRIBUTES)
      restore = false;
  }
  if (restore) {
    const DWORD bytes = static_cast<DWORD>((Record.Previous.size() + 1) * sizeof(char16_t));
    status = RegSetValueExW(key.Get(), name, 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(Record.Previous.c_str()), bytes);
  } else {
    if (!exists) return urDone;
    status = RegDeleteValueW(key.Get(), name);
  }
  if (status == ERROR_SUCCESS || IsMissing(static_cast<DWORD>(status))) return urDone;
  Error = static_cast<uint32_t>(status);
  return urFailed;
}

TLaUndoResult TLaUninstaller::UndoLine(const TRecord& Record, uint32_t& Error) {
  if (!FileExists(Record.Path)) return urDone;
  try {
    TLaTextFile reader(Record.Path);
    std::vector<std::u16string> lines;
    while (!reader.Eof()) lines.push_back(reader.ReadLine());
    const std::u16string lineBreak = reader.GetLineBreak();
    const TLaTextEncoding encoding = reader.Encoding();
    const uint32_t codePage = reader.CodePage();
    reader.Close();
    const std::string bytes = ReadBytes(Record.Path);
    const size_t n = bytes.size();
    const auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    const bool endsWithBreak =
        n > 0 && (isBreak(bytes[n - 1]) || (n > 1 && bytes[n - 1] == 0 && isBreak(bytes[n - 2])));

    auto found = std::find_if(lines.rbegin(), lines.rend(), [&](const std::u16string& Line) {
      return AnsiSameText(Line, Record.Text);
    });
    if (found == lines.rend()) return urDone;
    const auto index = static_cast<size_t>(std::distance(found, lines.rend()) - 1);
    // The setup appended the line after the last line that had text, before the blank
    // lines of the end: taking out only its text gives back the file as it was. A line
    // that others have followed since goes with its line break.
    const bool last = std::all_of(lines.begin() + static_cast<ptrdiff_t>(index) + 1, lines.end(),
                                  [](const std::u16string& Line) { return Line.empty(); });
    if (last && index > 0) {
      lines[index].clear();
    } else {
      lines.erase(lines.begin() + static_cast<ptrdiff_t>(index));
    }
    std::u16string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? lineBreak : u"") + lines[i];
    if (endsWithBreak && !lines.empty()) text += lineBreak;
    TLaTextFile writer;
    writer.SetEncoding(encoding);
    writer.SetCodePage(codePage);
    writer.Rewrite(Record.Path);
    writer.Write(text);
    writer.Close();
    return urDone;
  } catch (const std::exception&) {
    Error = GetLastError();
    return urFailed;
  }
}

bool TLaUninstaller::Succeeded() const {
  return Executed_ && !Failed_ && !Refused_;
}

void TLaUninstaller::Finish() {
  if (!Succeeded()) return;
  if (!UninstallKey_.empty()) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    const std::u16string key = std::u16string(kUninstallRoot) + u"\\" + UninstallKey_;
    if (!registry.DeleteKey(key) && registry.KeyExists(key)) {
      Keep({u"", u"HKEY_LOCAL_MACHINE" + key, urFailed, GetLastError()});
      return;
    }
  }
  for (const std::u16string& file : {IncludeBackslash(Directory_) + kProgramName, LogFileName()}) {
    if (DeleteFileW(AsWide(file)) || IsMissing(GetLastError())) continue;
    Keep({u"", file, urFailed, GetLastError()});
  }
  // The installation directory is only ever removed when it is empty.
  if (!IsRootPath(Directory_) && !RemoveDirectoryW(AsWide(Directory_))) {
    const DWORD error = GetLastError();
    if (error == ERROR_DIR_NOT_EMPTY) Keep({u"", Directory_, urNotEmpty, error});
  }
}

std::u16string UndoResultText(TLaUndoResult Result) {
  static const int kTexts[] = {0,
                               res::SUndoChanged,
                               res::SUndoNotEmpty,
                               res::SUndoShared,
                               res::SUndoOutside,
                               res::SUndoUnreadable,
                               res::SUndoFailed};
  return Result == urDone ? u"" : LoadResString(kTexts[Result]);
}

}  // namespace vx
