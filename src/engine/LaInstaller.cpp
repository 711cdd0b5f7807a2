#include "engine/LaInstaller.h"

#include "foundation/LaString.h"
#include "localization/LaUtils.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/SysUtils.h"
#include "win/MessagePump.h"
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
    // "\\server" is one level: a server is never created.
    const size_t end = Dir.find(u'\\', 2);
    path = std::u16string(Dir.substr(0, end));
    levels.push_back(path);
    if (end == std::u16string_view::npos) return levels;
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
  for (const TLaZipEntry& entry : reader.Entries())
    Size += static_cast<int64_t>(entry.UncompressedSize);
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

TLaInstaller::TLaInstaller() = default;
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
    directory = SpecialFolder(sfPersonal) + u"\\" + ProgramFolder;
    if (!Component.Directory.empty()) directory += u"\\" + Component.Directory;
  }
  ExtractArchive(Component.ResourceName, directory, Component.OverwriteMode,
                 Component.UsePersonalDirectory);
}

void TLaInstaller::CreateDirectory(const std::u16string& Dir) {
  if (Dir.empty()) return;
  ::CreateDirectoryW(AsWide(Dir), nullptr);
  UninstallLog_.AddDirectory(Dir);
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
  if (!DirectoryExists(target)) CreateDirectory(target);
  CurrentArchive = ResourceName;

  std::unique_ptr<TStream> stream = OpenArchive(ResourceName);
  TLaZipReader reader;
  reader.Open(*stream, ResourceName);
  reader.DestDir = target;
  reader.RecreateDirs = true;
  reader.OverwriteMode = ZipOverwriteMode(OverwriteMode);
  reader.OnStartUnZip = [this](int64_t, std::u16string& FName, bool& Skip) {
    EntryStart(FName, Skip);
  };
  reader.OnDirectory = [this](int64_t, const std::u16string& Path) { DirectoryEntry(Path); };
  reader.OnEndUnZip = [this, &reader](int64_t, const std::u16string& FName) {
    EntryEnd(reader, FName);
  };
  reader.OnTotalPercentDone = [this](int Percent) { TotalPercent(Percent); };
  reader.OnBadPassword = [this](int64_t, std::string& NewPassword) { BadPassword(NewPassword); };
  // Keeps the window alive between entries; an Escape taken here is not lost.
  reader.OnProcessMessages = [this] {
    if (ProcessMessages(true)) Aborted = true;
  };
  reader.UnZip();
  ProgressBase += 100;
}

void TLaInstaller::EntryStart(std::u16string& FName, bool& Skip) {
  if (CurrentComponent != nullptr && !IsZipFileName(FName)) {
    if (OnFile) OnFile(this, CurrentComponent->ResourceName, Skip, FName);
    if (Skip) return;
    ForceRecordedDirectories(DirectoryPart(FName));
    UninstallLog_.AddFile(FName);
    ExtractingFile(FName);
  }
  if (Aborted) Skip = true;
}

void TLaInstaller::DirectoryEntry(const std::u16string& Path) {
  // A directory stored in a component's archive is recorded like the levels of its files,
  // or the uninstaller would leave it behind; the uninstaller's own directories are not.
  if (Aborted) return;
  if (CurrentComponent != nullptr) {
    ForceRecordedDirectories(ExcludeBackslash(Path));
  } else {
    ForceDirectoryPath(Path);
  }
}

void TLaInstaller::ForceRecordedDirectories(const std::u16string& Path) {
  // Absolute paths throughout: the process's current directory is never changed.
  for (const std::u16string& level : DirectoryLevels(Path)) {
    if (DirectoryExists(level)) continue;
    if (!::CreateDirectoryW(AsWide(level), nullptr) && !DirectoryExists(level)) {
      const DWORD error = GetLastError();
      throw EInOutError(Format(u"Cannot create directory \"%s\" (error %u)", {level, error}),
                        static_cast<int>(error));
    }
    UninstallLog_.AddDirectory(level);
  }
}

void TLaInstaller::EntryEnd(const TLaZipReader& Outer, const std::u16string& FName) {
  if (!IsZipFileName(FName)) return;
  {
    // One level of nesting: files go to the component's target root, filtered and
    // recorded like the outer ones; a ".zip" inside is kept as a file.
    TLaZipReader nested;
    nested.OpenFile(FName);
    nested.DestDir = Outer.DestDir;
    nested.RecreateDirs = true;
    nested.OverwriteMode = Outer.OverwriteMode;
    nested.OnStartUnZip = [this](int64_t, std::u16string& Name, bool& Skip) {
      EntryStart(Name, Skip);
    };
    nested.OnDirectory = [this](int64_t, const std::u16string& Path) { DirectoryEntry(Path); };
    nested.UnZip();
  }
  DeleteFileW(AsWide(FName));
}

void TLaInstaller::TotalPercent(int Percent) {
  if (OnProgress) {
    // The run sets ProgressTotal to its units plus one; an installer used without a run
    // must not divide by zero.
    const int32_t total = ProgressTotal > 0 ? ProgressTotal : 1;
    OnProgress(this, (Percent + ProgressBase) * 100 / total, Aborted);
  } else {
    Aborted = ProcessMessages(true);
  }
}

void TLaInstaller::BadPassword(std::string& NewPassword) {
  std::u16string password;
  const bool ok = OnPasswordRequest ? OnPasswordRequest(password) : false;
  // The archive's passwords are bytes of the system's ANSI code page.
  NewPassword = ok ? TLaString::FromUnicode(password, CP_ACP) : std::string();
}

}  // namespace vx
