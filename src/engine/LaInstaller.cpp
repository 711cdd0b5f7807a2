#include "engine/LaInstaller.h"

#include <algorithm>

#include "foundation/LaString.h"
#include "localization/LaUtils.h"
#include "res/LaStrings.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "win/MessagePump.h"
#include "win/WinError.h"
#include "win/WinResources.h"
#include "win/WinString.h"
#include "zip/LaZipReader.h"

namespace vx {

namespace {

constexpr char16_t kPayloadType[] = u"VEXILON";

HMODULE& PayloadModuleSlot() {
  static HMODULE module = nullptr;
  return module;
}

TZipOverwriteMode ZipOverwriteMode(uint8_t Mode) {
  return Mode == 0   ? TZipOverwriteMode::Always
         : Mode == 1 ? TZipOverwriteMode::Never
                     : TZipOverwriteMode::IfNewer;
}

std::u16string DirectoryPart(const std::u16string& FileName) {
  const size_t slash = FileName.find_last_of(u'\\');
  return slash == std::u16string::npos ? u"" : FileName.substr(0, slash);
}

class TDeleteFileOnExit {
 public:
  explicit TDeleteFileOnExit(const std::u16string& FileName) : FileName_(FileName) {}
  ~TDeleteFileOnExit() { DeleteFileW(AsWide(FileName_)); }
  TDeleteFileOnExit(const TDeleteFileOnExit&) = delete;
  TDeleteFileOnExit& operator=(const TDeleteFileOnExit&) = delete;

 private:
  const std::u16string& FileName_;
};

}  // namespace

HMODULE PayloadModule() {
  HMODULE module = PayloadModuleSlot();
  return module ? module : GetModuleHandleW(nullptr);
}

void SetPayloadModule(HMODULE Module) {
  PayloadModuleSlot() = Module;
}

bool IsZipFileName(std::u16string_view FileName) {
  return FileName.size() >= 4 && SameText(FileName.substr(FileName.size() - 4), u".zip");
}

std::vector<std::u16string> DirectoryLevels(std::u16string_view Dir) {
  std::vector<std::u16string> levels;
  size_t start = 0;
  std::u16string path;
  if (Dir.substr(0, 2) == u"\\\\") {
    // "\\server\share" exists or is unreachable: neither the server nor the share is ever
    // created, so the walk starts below the share.
    size_t end = Dir.find(u'\\', 2);
    if (end != std::u16string_view::npos) end = Dir.find(u'\\', end + 1);
    if (end == std::u16string_view::npos) return levels;
    path = std::u16string(Dir.substr(0, end));
    start = end + 1;
  } else if (!Dir.empty() && Dir[0] == u'\\') {
    path = u"\\";  // the root of the current drive
    levels.push_back(path);
    start = 1;
  }
  while (start <= Dir.size()) {
    size_t end = Dir.find(u'\\', start);
    if (end == std::u16string_view::npos) end = Dir.size();
    const std::u16string_view level = Dir.substr(start, end - start);
    if (!level.empty()) {
      if (!path.empty() && path.back() != u'\\') path += u'\\';
      path += level;
      // A bare drive is never created.
      if (path.back() != u':') levels.push_back(path);
    }
    start = end + 1;
  }
  return levels;
}

TLaInstallComponent::TLaInstallComponent(std::u16string ResourceName, std::u16string Directory)
    : Directory(std::move(Directory)), ResourceName(std::move(ResourceName)) {
  if (!HasArchive()) return;
  TLaZipReader reader;
  std::unique_ptr<TStream> stream = TLaInstaller::OpenArchive(this->ResourceName);
  reader.Open(*stream, this->ResourceName);
  for (const TLaZipEntry& entry : reader.Entries()) {
    Size += static_cast<int64_t>(entry.UncompressedSize);
    LongestName = std::max(LongestName, entry.FileName.size());
  }
}

bool TLaInstallComponent::HasArchive() const {
  return TLaInstaller::HasArchive(ResourceName);
}

void TLaInstallComponent::GetFileNames(TStringList& List) const {
  List.Clear();
  if (!HasArchive()) return;
  TLaZipReader reader;
  std::unique_ptr<TStream> stream = TLaInstaller::OpenArchive(ResourceName);
  reader.Open(*stream, ResourceName);
  for (const TLaZipEntry& entry : reader.Entries()) {
    const size_t slash = entry.FileName.find_last_of(u"\\/");
    List.Add(slash == std::u16string::npos ? entry.FileName : entry.FileName.substr(slash + 1));
  }
}

namespace {

TLaPasswordRequest& DefaultPasswordRequest() {
  static TLaPasswordRequest request;
  return request;
}

}  // namespace

TLaPasswordRequest SetDefaultPasswordRequest(TLaPasswordRequest Request) {
  std::swap(DefaultPasswordRequest(), Request);
  return Request;
}

TLaInstaller::TLaInstaller() : OnPasswordRequest(DefaultPasswordRequest()) {}
TLaInstaller::~TLaInstaller() = default;

void TLaInstaller::InitProductKey() {
  ProductKey = GetProductName();
}

bool TLaInstaller::HasArchive(const std::u16string& Name) {
  return HasModuleResource(PayloadModule(), kPayloadType, Name);
}

std::unique_ptr<TStream> TLaInstaller::OpenArchive(const std::u16string& Name) {
  return OpenModuleResource(PayloadModule(), kPayloadType, Name);
}

TLaInstallComponent* TLaInstaller::Components(int Index) const {
  return static_cast<TLaInstallComponent*>(Components_.Items(Index));
}

void TLaInstaller::AddComponent(std::unique_ptr<TLaInstallComponent> Component) {
  Components_.Add(std::move(Component));
}

TLaInstallComponent* TLaInstaller::FindComponent(std::u16string_view Name) const {
  for (int i = 0; i < ComponentCount(); ++i)
    if (Components(i)->ResourceName == Name) return Components(i);
  return nullptr;
}

bool TLaInstaller::IsSelected(std::u16string_view Name) const {
  const TLaInstallComponent* component = FindComponent(Name);
  return component != nullptr && component->Selected;
}

void TLaInstaller::SetInstallDirectory(std::u16string Dir) {
  InstallDirectory = std::move(Dir);
  UninstallLog_.SetFileName(IncludeBackslash(InstallDirectory) + GetUninstallLogName());
}

void TLaInstaller::InstallComponent(TLaInstallComponent& Component) {
  if (!Component.HasArchive() || !Component.Selected) return;
  CurrentComponent = &Component;
  if (OnComponent) OnComponent(this, &Component);
  std::u16string directory = Component.Directory;
  if (dynamic_cast<TLaSampleComponent*>(&Component) && SamplesToPersonalDirectory) {
    directory = JoinPath(SpecialFolder(sfPersonal), ProgramFolder);
    if (!Component.Directory.empty()) directory = JoinPath(directory, Component.Directory);
  }
  ExtractArchive(Component.ResourceName, directory, Component.OverwriteMode,
                 Component.UsePersonalDirectory);
}

void TLaInstaller::CreateDirectory(const std::u16string& Dir) {
  if (Dir.empty()) return;
  // Only a directory this run made is the uninstaller's to remove: one that was there
  // already is the user's, and one that could not be made (a file of that name stands
  // there) would be a record of something that never was.
  if (::CreateDirectoryW(AsWide(Dir), nullptr)) UninstallLog_.AddDirectory(Dir);
}

TLaDirectory TLaInstaller::LinkBase(const std::u16string& Target) const {
  const TLaDirectory documents(SpecialFolder(sfPersonal));
  // A personal directory in the documents folder is the setup's own folder there, which
  // whoever writes to the documents folder could have replaced by a link: it is checked
  // itself, with the documents folder as the base.
  const TLaDirectory personal(documents.Holds(ExcludeBackslash(PersonalDirectory))
                                  ? std::u16string()
                                  : PersonalDirectory);
  const TLaDirectory install(InstallDirectory);
  const TLaDirectory* base = nullptr;
  for (const TLaDirectory* dir : {&documents, &personal, &install}) {
    if (dir->Empty() || (base && dir->Path().size() <= base->Path().size())) continue;
    if (dir->IsSame(Target) || dir->Holds(Target)) base = dir;
  }
  return base ? *base : TLaDirectory(Target);
}

void TLaInstaller::ExtractArchive(const std::u16string& ResourceName,
                                  const std::u16string& Directory, uint8_t OverwriteMode,
                                  bool UsePersonalDirectory) {
  const bool relative = !Directory.empty() && Directory[0] != u'\\' &&
                        !(Directory.size() > 1 && Directory[1] == u':');
  std::u16string target;
  if (Directory.empty()) {
    target = InstallDirectory;
  } else if (relative) {
    target =
        IncludeBackslash(UsePersonalDirectory ? PersonalDirectory : InstallDirectory) + Directory;
  } else {
    target = Directory;
  }
  // Below this base, an existing junction or symbolic link is never written through: the
  // base itself and what lies above it are the user's choice.
  const TLaDirectory base = LinkBase(target);
  CurrentArchive = ResourceName;
  // What an earlier archive found may have changed since. The levels this one checks stay
  // held while it writes into them and are let go however it ends: nothing of the
  // installation is kept open for the uninstaller or the next archive to meet.
  Directories_.clear();
  struct TLetGo {
    std::unordered_map<std::u16string, TCheckedDirectory>& Levels;
    ~TLetGo() { Levels.clear(); }
  } letGo{Directories_};
  // The target's levels are checked before the first one is made: a link planted on the way
  // stops the archive before anything of it is written.
  ForceRecordedDirectories(ExcludeBackslash(target), base);
  PasswordCancelled_ = false;
  ArchivePercent_ = 0;

  std::unique_ptr<TStream> stream = OpenArchive(ResourceName);
  TLaZipReader reader;
  reader.Open(*stream, ResourceName);
  reader.DestDir = target;
  reader.RecreateDirs = true;
  reader.OverwriteMode = ZipOverwriteMode(OverwriteMode);
  reader.OnStartUnZip = [this](int64_t, std::u16string& FName, bool& Skip) {
    EntryStart(FName, Skip, IsZipFileName(FName));
  };
  reader.OnCreateFile = [this, &base](int64_t, const std::u16string& FName) {
    CreatingFile(FName, base, IsZipFileName(FName));
  };
  reader.OnDirectory = [this, &base](int64_t, const std::u16string& Path) {
    DirectoryEntry(Path, base);
  };
  reader.OnWriteInPlace = [this](int64_t, const std::u16string& FName) {
    return WriteInPlace(FName);
  };
  reader.OnEndUnZip = [this, &reader, &base](int64_t Index, const std::u16string& FName) {
    EntryEnd(reader, Index, FName, base, IsZipFileName(FName));
  };
  reader.OnTotalPercentDone = [this](int Percent) { TotalPercent(Percent); };
  reader.OnBadPassword = [this](int64_t, std::string& NewPassword) { BadPassword(NewPassword); };
  // Keeps the window alive between entries; an Escape taken here is not lost.
  reader.OnProcessMessages = [this] {
    if (PumpMessages()) Aborted = true;
  };
  reader.UnZip();
  // A key pressed since the last look stops the run before the next archive.
  if (PumpMessages(true)) Aborted = true;
  ProgressBase += 100;
}

bool TLaInstaller::PumpMessages(bool Now) {
  const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
  if (!Now && now - LastPump_ < PumpInterval) return false;
  LastPump_ = now;
  // One message at a time, as the progress handler takes them: a window that never
  // validates itself cannot hold the run here.
  return ProcessMessages(true);
}

bool TLaInstaller::WriteInPlace(const std::u16string& FName) const {
  // Made by this archive and held since: nothing can have been put in its place.
  const auto found = Directories_.find(DirectoryPart(FName));
  return found != Directories_.end() && found->second.Made && found->second.Held;
}

void TLaInstaller::EntryStart(std::u16string& FName, bool& Skip, bool Expands) {
  // Once aborted, nothing more is offered, written or recorded, but for the uninstaller,
  // which comes first and is always written whole: a run stopped at once still leaves,
  // beside its log, the program that removes what it made.
  if (Aborted && CurrentComponent != nullptr) {
    Skip = true;
    return;
  }
  // The uninstaller's files are neither offered nor recorded; a nested archive is expanded
  // and deleted, so only what it holds is offered.
  if (CurrentComponent == nullptr || Expands) return;
  // A sample or a package's project that the user changed since an earlier run wrote it is
  // the user's work now: never written over.
  if (dynamic_cast<TLaSampleComponent*>(CurrentComponent) && ChangedSinceInstalled(FName)) {
    Skip = true;
    KeptChangedFiles.push_back(FName);
    return;
  }
  if (OnFile) OnFile(this, CurrentComponent->ResourceName, Skip, FName);
  if (Aborted) Skip = true;
}

bool TLaInstaller::ChangedSinceInstalled(const std::u16string& FileName) const {
  const std::u16string stamp = UninstallLog_.RecordedStamp(FileName);
  return !stamp.empty() && FileExists(FileName) &&
         FormatTimeStamp(FileDateTime(FileName), false) != stamp;
}

void TLaInstaller::CreatingFile(const std::u16string& FName, const TLaDirectory& Root,
                                bool Expands) {
  // Called only for an entry the reader is about to write: a skipped entry, an existing
  // file the overwrite mode keeps and an entry whose password was refused leave no record.
  if (CurrentComponent == nullptr) return;
  ForceRecordedDirectories(DirectoryPart(FName), Root);
  if (!Expands) ExtractingFile(FName);
}

void TLaInstaller::DirectoryEntry(const std::u16string& Path, const TLaDirectory& Root) {
  // A directory stored in a component's archive is recorded like the levels of its files,
  // or the uninstaller would leave it behind; the uninstaller's own directories are not.
  if (Aborted) return;
  if (CurrentComponent != nullptr) {
    ForceRecordedDirectories(ExcludeBackslash(Path), Root);
  } else {
    ForceDirectoryPath(Path);
  }
}

THandle TLaInstaller::HoldCheckedLevel(const std::u16string& Level, const TLaDirectory& Root) {
  if (!Root.Holds(Level)) return THandle();
  // The level itself, never what a link there points to.
  THandle held(CreateFileW(AsWide(Level), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  // Not to be opened so (someone holds it for deleting): checked by its attributes alone.
  if (!held) return held;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(held.Get(), &info) &&
      ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
       !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)))
    throw EInOutError(Format(LoadResString(res::SInstallReparsePoint), {Level}));
  return held;
}

void TLaInstaller::ForceRecordedDirectories(const std::u16string& Path,
                                            const TLaDirectory& Root) {
  // Seen in this archive already: so were its outer levels, with the same root.
  if (Directories_.count(Path)) return;
  // Absolute paths throughout: the process's current directory is never changed.
  for (const std::u16string& level : DirectoryLevels(Path)) {
    if (Directories_.count(level)) continue;
    const DWORD attributes = GetFileAttributesW(AsWide(level));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      // Below the target root, a junction or symbolic link may have been planted by someone
      // who can write there but not where it points: never write through it.
      if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && Root.Holds(level))
        throw EInOutError(Format(LoadResString(res::SInstallReparsePoint), {level}));
      Directories_.emplace(level, TCheckedDirectory{false, HoldCheckedLevel(level, Root)});
      continue;
    }
    const bool made = ::CreateDirectoryW(AsWide(level), nullptr) != FALSE;
    if (!made && !DirectoryExists(level)) {
      const DWORD error = GetLastError();
      throw EInOutError(
          Format(LoadResString(res::SInstallCannotCreateDir), {level, SystemErrorMessage(error)}),
          static_cast<int>(error));
    }
    UninstallLog_.AddDirectory(level);
    // Only a level this call made is known to hold nothing planted by anyone else.
    Directories_.emplace(level, TCheckedDirectory{made, HoldCheckedLevel(level, Root)});
  }
}

void TLaInstaller::EntryEnd(const TLaZipReader& Outer, int64_t Index, const std::u16string& FName,
                            const TLaDirectory& Root, bool Expands) {
  if (!Expands) {
    // Recorded once it is in place: an entry that failed to decode left nothing behind.
    // With its time stamp: a file the user changes later is kept by the uninstaller and
    // never overwritten by another run.
    if (CurrentComponent != nullptr)
      UninstallLog_.AddWrittenFile(FName, FileTimeToDateTime(Outer.WrittenTime()));
    return;
  }
  // The nested archive is deleted however its expansion ends.
  const TDeleteFileOnExit deleteNested(FName);
  TFileStream stream(FName, fmOpenRead | fmShareDenyWrite);
  // It was reopened by name: make sure no one replaced it since it was written (from now on
  // no one can write to it).
  if (!StreamHoldsEntry(stream, Outer.Entries()[static_cast<size_t>(Index)]))
    throw EInOutError(Format(LoadResString(res::SInstallFileChanged), {FName}));
  // One level of nesting: files go to the component's target root, filtered and recorded
  // like the outer ones; a ".zip" inside is kept as a file.
  TLaZipReader nested;
  nested.Open(stream, FName);
  nested.DestDir = Outer.DestDir;
  nested.RecreateDirs = true;
  nested.OverwriteMode = Outer.OverwriteMode;
  // A ".zip" inside stays as a file: offered and recorded like any other.
  nested.OnStartUnZip = [this](int64_t, std::u16string& Name, bool& Skip) {
    EntryStart(Name, Skip, false);
  };
  nested.OnCreateFile = [this, &Root](int64_t, const std::u16string& Name) {
    CreatingFile(Name, Root, false);
  };
  nested.OnDirectory = [this, &Root](int64_t, const std::u16string& Path) {
    DirectoryEntry(Path, Root);
  };
  nested.OnWriteInPlace = [this](int64_t, const std::u16string& Name) {
    return WriteInPlace(Name);
  };
  nested.OnEndUnZip = [this, &nested, &Root](int64_t Index, const std::u16string& Name) {
    EntryEnd(nested, Index, Name, Root, false);
  };
  // The outer archive stands still while this one is expanded: its percentage is reported
  // again as this one moves, and the window stays alive.
  nested.OnTotalPercentDone = [this](int) { TotalPercent(ArchivePercent_); };
  nested.OnProcessMessages = [this] {
    if (PumpMessages()) Aborted = true;
  };
  nested.UnZip();
}

void TLaInstaller::TotalPercent(int Percent) {
  ArchivePercent_ = Percent;
  if (OnProgress) {
    // The run sets ProgressTotal to its units plus one; an installer used without a run
    // must not divide by zero.
    const int32_t total = ProgressTotal > 0 ? ProgressTotal : 1;
    // The flag is only ever set here: a handler cannot take back an abort that the
    // Escape key or the exit dialog asked for.
    bool abort = Aborted;
    OnProgress(this, (Percent + ProgressBase) * 100 / total, abort);
    if (abort) Aborted = true;
  } else if (ProcessMessages(true)) {
    Aborted = true;
  }
}

void TLaInstaller::BadPassword(std::string& NewPassword) {
  // Cancelled once: the archive's other encrypted entries are skipped without asking again.
  if (PasswordCancelled_) {
    NewPassword.clear();
    return;
  }
  std::u16string password;
  const bool ok = OnPasswordRequest ? OnPasswordRequest(password) : false;
  PasswordCancelled_ = !ok;
  // The archive's passwords are bytes of the system's ANSI code page.
  NewPassword = ok ? TLaString::FromUnicode(password, CP_ACP) : std::string();
}

}  // namespace vx
