// The generic installer: the component classes, the component table's owner and the
// extraction of payload archives (resources of type "VEXILON") into their targets, with
// the per-file filter, the uninstall records of every directory and file written, nested
// archives, overall progress with abort, and the password request.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/LaDirectory.h"
#include "engine/LaUninstallFile.h"
#include "foundation/LaContainers.h"
#include "rtl/Classes.h"
#include "rtl/Streams.h"
#include "win/WinHandle.h"

// <windows.h> maps CreateDirectory to CreateDirectoryW; the installer's operation keeps its
// own name.
#ifdef CreateDirectory
#undef CreateDirectory
#endif

namespace vx {

class TLaZipReader;

// The module whose "VEXILON" resources are the payload: the running executable unless
// another one (a test payload) is set. Not owned.
HMODULE PayloadModule();
void SetPayloadModule(HMODULE Module);

class TLaInstallComponent : public TObject {
 public:
  // Sums the uncompressed sizes of the archive's entries, and finds the longest entry name,
  // when the archive exists.
  TLaInstallComponent(std::u16string ResourceName, std::u16string Directory);
  std::u16string ClassName() const override { return u"TLaInstallComponent"; }

  bool HasArchive() const;
  // Clears List, then appends the name (without directory) of every archive entry.
  void GetFileNames(TStringList& List) const;

  bool Selected = true;
  std::u16string Directory;
  std::u16string Caption;
  bool UsePersonalDirectory = false;
  // 0 always replace, 1 never replace, any other value replace only when newer.
  uint8_t OverwriteMode = 0;
  // Bytes of all entries, uncompressed; 64-bit so that payloads over 2 GB add up right.
  int64_t Size = 0;
  // Characters of the longest entry name ("Net/ReadMe.txt" counts 14): how far below its
  // directory the component's files reach.
  size_t LongestName = 0;
  std::u16string ResourceName;
};

// Always installed, never shown; extracted into Directory as given.
class TLaHiddenComponent : public TLaInstallComponent {
 public:
  using TLaInstallComponent::TLaInstallComponent;
  std::u16string ClassName() const override { return u"TLaHiddenComponent"; }
};

// Installed below the samples location.
class TLaSampleComponent : public TLaInstallComponent {
 public:
  using TLaInstallComponent::TLaInstallComponent;
  std::u16string ClassName() const override { return u"TLaSampleComponent"; }
};

// An optional sample pack the wizard lists with a check box.
class TLaVisibleComponent : public TLaSampleComponent {
 public:
  using TLaSampleComponent::TLaSampleComponent;
  std::u16string ClassName() const override { return u"TLaVisibleComponent"; }
  std::u16string Description;
};

using TLaComponentEvent = std::function<void(TObject* Sender, TLaInstallComponent* Component)>;
using TLaStatusEvent = std::function<void(TObject* Sender, const std::u16string& Text)>;
using TLaProgressEvent = std::function<void(TObject* Sender, int Percent, bool& Abort)>;
using TLaFileEvent = std::function<void(TObject* Sender, const std::u16string& ResourceName,
                                        bool& Skip, const std::u16string& FileName)>;
// Asks the user for the password of an encrypted archive: true with the password typed,
// false when the request was cancelled.
using TLaPasswordRequest = std::function<bool(std::u16string& Password)>;
// The request new installers start with; returns the previous one.
TLaPasswordRequest SetDefaultPasswordRequest(TLaPasswordRequest Request);

class TLaInstaller : public TObject {
 public:
  TLaInstaller();
  ~TLaInstaller() override;
  std::u16string ClassName() const override { return u"TLaInstaller"; }

  // Whether the payload holds a "VEXILON" resource Name, and a read-only stream over it
  // (EResNotFound when absent).
  static bool HasArchive(const std::u16string& Name);
  static std::unique_ptr<TStream> OpenArchive(const std::u16string& Name);

  virtual std::u16string GetProductName() const = 0;
  virtual std::u16string GetUninstallLogName() const = 0;
  // Called for every archive entry of a component just before it is written.
  virtual void ExtractingFile(const std::u16string& FileName) = 0;
  virtual void Execute() = 0;
  // The run: loads the uninstall log of the installation directory, clears Aborted, runs
  // Execute and saves the log. When Execute raises, the log is still saved (the records
  // of everything made so far) and Execute's error is raised again.
  void Install();
  // The system's uninstall entry of this installation: the uninstall root and ProductKey.
  std::u16string GetUninstallKey() const;

  int ComponentCount() const { return Components_.Count(); }
  TLaInstallComponent* Components(int Index) const;
  void AddComponent(std::unique_ptr<TLaInstallComponent> Component);
  TLaInstallComponent* FindComponent(std::u16string_view Name) const;
  bool IsSelected(std::u16string_view Name) const;
  void SetInstallDirectory(std::u16string Dir);

  // Extracts Component when its archive exists and it is selected.
  void InstallComponent(TLaInstallComponent& Component);
  void ExtractArchive(const std::u16string& ResourceName, const std::u16string& Directory,
                      uint8_t OverwriteMode, bool UsePersonalDirectory);
  // Creates that one directory level and records it when this call made it (one that was
  // there already, or could not be made, is not recorded).
  void CreateDirectory(const std::u16string& Dir);

  // Registers the help file FileName with Windows Help (recorded); nothing happens without
  // the Windows Help key.
  void RegisterWinHelpFile(const std::u16string& FileName);
  // The first free name of a file, a directory and an uninstall entry: the name itself, else
  // the name with " (2)", " (3)" ... (before a file's extension).
  static std::u16string UniqueFileName(const std::u16string& Name);
  static std::u16string UniqueDirectoryName(const std::u16string& Dir);
  static std::u16string UniqueUninstallKey(const std::u16string& Name);

  // The password request of the bad-password path: the default request when the installer
  // was made (the setup's password dialog once its forms are ready). Without one it answers
  // with an empty password, which skips the encrypted entries.
  TLaPasswordRequest OnPasswordRequest;

  bool Aborted = false;
  // How often the window's messages are handled while an archive is extracted without a
  // progress handler that does it: often enough that Escape stops the run at once.
  static constexpr std::chrono::milliseconds PumpInterval{15};
  // The samples and package files of an earlier run that the user has changed since (their
  // time stamps differ from the log's): this run left them as they were. Full paths.
  std::vector<std::u16string> KeptChangedFiles;
  TLaInstallComponent* CurrentComponent = nullptr;
  std::u16string ProgramFolder;
  std::u16string InstallDirectory;
  std::u16string ProductKey;
  bool SamplesToPersonalDirectory = false;
  std::u16string PersonalDirectory;
  std::u16string CurrentArchive;
  TLaComponentEvent OnComponent;
  TLaStatusEvent OnStatus;
  TLaProgressEvent OnProgress;
  TLaFileEvent OnFile;
  std::u16string ShortcutDirectory;
  int32_t ProgressBase = 0;
  int32_t ProgressTotal = 0;
  TLaUninstallFile& UninstallLog() { return UninstallLog_; }

 protected:
  // Sets ProductKey from GetProductName: call it from the constructor of the class that
  // implements it.
  void InitProductKey();

 private:
  // Expands: FName is a nested archive of a component's archive, expanded and deleted at
  // its end, so it is neither offered nor recorded itself.
  void EntryStart(std::u16string& FName, bool& Skip, bool Expands);
  // The reader is about to write FName: its directories are made and recorded (an existing
  // link below Root refused).
  void CreatingFile(const std::u16string& FName, const TLaDirectory& Root, bool Expands);
  // FName is in place: it is recorded, or, when it Expands, expanded and deleted.
  void EntryEnd(const TLaZipReader& Outer, int64_t Index, const std::u16string& FName,
                const TLaDirectory& Root, bool Expands);
  // FileName was written by an earlier run with a time stamp it no longer has.
  bool ChangedSinceInstalled(const std::u16string& FileName) const;
  // The directory below which an extraction target is checked for links: the deepest of the
  // documents folder, the personal and the installation directory that holds Target, else
  // Target itself. A personal directory inside the documents folder is checked itself.
  TLaDirectory LinkBase(const std::u16string& Target) const;
  void DirectoryEntry(const std::u16string& Path, const TLaDirectory& Root);
  void TotalPercent(int Percent);
  void BadPassword(std::string& NewPassword);
  // Creates and records every missing directory level of Path (without a trailing
  // backslash), outermost first; an existing level below Root that is a junction or
  // symbolic link raises EInOutError. Each level is looked at once per archive.
  void ForceRecordedDirectories(const std::u16string& Path, const TLaDirectory& Root);
  // Level held open without delete sharing when it lies below Root: the system then refuses
  // to rename or delete it (Wine does not, for directories). Raises when Level has become a
  // link or a file since it was looked at; empty when it is above Root or cannot be opened.
  static THandle HoldCheckedLevel(const std::u16string& Level, const TLaDirectory& Root);
  // Whether the reader may make FName under its own name: its directory was made by this
  // archive's extraction, so no one else can have planted anything in it.
  bool WriteInPlace(const std::u16string& FName) const;
  // Keeps the window alive while the reader works: the thread's waiting messages are
  // handled once PumpInterval has passed since they last were (or when Now is set), never
  // after every entry, where each look at the queue is a call to the Wine server. True when
  // the user pressed Escape.
  bool PumpMessages(bool Now = false);

  TLaObjectList Components_;
  TLaUninstallFile UninstallLog_;
  // A directory level the current archive has found or made and checked for links: whether
  // it made it, and, below the link base, the level held open without delete sharing until
  // the archive is done, so that no one can rename it away and plant a link in its place
  // while files are written into it by path.
  struct TCheckedDirectory {
    bool Made = false;
    THandle Held;
  };
  std::unordered_map<std::u16string, TCheckedDirectory> Directories_;
  std::chrono::steady_clock::time_point LastPump_{};
  // The user cancelled the password request of the archive being extracted.
  bool PasswordCancelled_ = false;
  // The last percentage of the archive being extracted.
  int ArchivePercent_ = 0;
};

// True when FileName ends in ".zip" (any case).
bool IsZipFileName(std::u16string_view FileName);

// The levels of Dir, outermost first, as the extraction walks them: an empty first level
// stands for the root "\"; bare drives ("D:"), servers and shares ("\\server\share") are
// left out, since they are never created.
std::vector<std::u16string> DirectoryLevels(std::u16string_view Dir);

}  // namespace vx
