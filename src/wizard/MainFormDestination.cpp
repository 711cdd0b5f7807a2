// The destination and program-folder pages: where the tool goes, where its settings and
// samples go on systems whose program directories are read only (Vista and later), the
// checks made when the user leaves the destination page, and the start-menu folder.
#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <vector>

#include "localization/LaResource.h"
#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "ui/controls/ListBox.h"
#include "win/WinHandle.h"
#include "win/WinString.h"
#include "wizard/MainForm.h"

namespace vx {

namespace {

// The controls that only matter where the personal folder is used.
constexpr const char16_t* kPersonalControls[] = {
    u"PersonalDirectoryLabel", u"PersonalDirectoryEdit", u"PersonalDirectoryButton",
    u"InstallSamplesToPersonalDirectoryCheck"};

bool IsDriveLetter(char16_t C) {
  return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z');
}

bool IsSeparator(char16_t C) {
  return C == u'\\' || C == u'/';
}

// "\\server\share" (with or without more below it): the end of the share name, or npos.
size_t ShareEnd(std::u16string_view Path) {
  if (Path.size() < 5 || !IsSeparator(Path[0]) || !IsSeparator(Path[1]) || IsSeparator(Path[2]))
    return std::u16string_view::npos;
  const size_t server = Path.find_first_of(u"\\/", 2);
  if (server == std::u16string_view::npos || server + 1 >= Path.size() ||
      IsSeparator(Path[server + 1]))
    return std::u16string_view::npos;
  const size_t share = Path.find_first_of(u"\\/", server + 1);
  return share == std::u16string_view::npos ? Path.size() : share;
}

// A path that names its drive and starts at its root: "X:\..." or "\\server\share...".
// "X:name" and "\name" depend on a current directory the setup does not control.
bool IsFullPath(std::u16string_view Path) {
  if (Path.size() >= 3 && IsDriveLetter(Path[0]) && Path[1] == u':' && IsSeparator(Path[2]))
    return true;
  return ShareEnd(Path) != std::u16string_view::npos;
}

// What the user typed, trimmed, as a full path where it is one ("X:" is the drive's root),
// with "." and ".." resolved; any other text as it is.
std::u16string FullDirectory(std::u16string_view Text) {
  std::u16string path = Trim(Text);
  if (path.size() == 2 && IsDriveLetter(path[0]) && path[1] == u':') path += u'\\';
  if (!IsFullPath(path)) return path;
  const DWORD length = GetFullPathNameW(AsWide(path), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::u16string full(length, u'\0');
  const DWORD written = GetFullPathNameW(AsWide(path), length, AsWide(full.data()), nullptr);
  if (written == 0 || written >= length) return path;
  full.resize(written);
  return full;
}

// "CON", "nul.txt", "Com1 ": a name Windows keeps for a device, in any case, with any
// extension and trailing spaces or points.
bool IsDeviceName(std::u16string_view Name) {
  Name = Name.substr(0, Name.find(u'.'));
  while (!Name.empty() && Name.back() == u' ') Name.remove_suffix(1);
  static constexpr std::u16string_view kNames[] = {u"CON", u"PRN", u"AUX", u"NUL",
                                                   u"CONIN$", u"CONOUT$"};
  for (std::u16string_view name : kNames)
    if (AnsiSameText(Name, name)) return true;
  return Name.size() == 4 && (AnsiSameText(Name.substr(0, 3), u"COM") ||
                              AnsiSameText(Name.substr(0, 3), u"LPT")) &&
         Name[3] >= u'1' && Name[3] <= u'9';
}

// The levels of a full path below its drive or share.
std::vector<std::u16string_view> LevelsOf(std::u16string_view Path) {
  const size_t share = ShareEnd(Path);
  size_t start = share != std::u16string_view::npos ? share : 3;
  std::vector<std::u16string_view> levels;
  while (start < Path.size()) {
    const size_t end = std::min(Path.find_first_of(u"\\/", start), Path.size());
    if (end > start) levels.push_back(Path.substr(start, end - start));
    start = end + 1;
  }
  return levels;
}

// Only a drive's root ("X:\") and a share ("\\server\share") count as roots: installing
// straight into one of them is asked about.
bool IsRootDirectory(std::u16string_view Path) {
  if (Path.size() == 3 && IsDriveLetter(Path[0]) && Path[1] == u':' && IsSeparator(Path[2]))
    return true;
  const size_t end = ShareEnd(Path);
  return end != std::u16string_view::npos &&
         (end == Path.size() || (end + 1 == Path.size() && IsSeparator(Path[end])));
}

// The volume a full path lies on, as the user knows it: "D:\" or "\\server\share\".
std::u16string VolumeOf(std::u16string_view Path) {
  if (Path.size() >= 2 && IsDriveLetter(Path[0]) && Path[1] == u':')
    return UpperCase(Path.substr(0, 1)) + u":\\";
  const size_t end = ShareEnd(Path);
  if (end != std::u16string_view::npos) return IncludeBackslash(Path.substr(0, end));
  return std::u16string(Path);
}

// The nearest existing entry of Path and above it (Path itself first), or "" when not even
// its root exists. With DirectoriesOnly, a file on the way is passed over.
std::u16string NearestExisting(std::u16string Path, bool DirectoriesOnly) {
  while (IsFullPath(Path)) {
    const DWORD attributes = GetFileAttributesW(AsWide(Path));
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (!DirectoriesOnly || (attributes & FILE_ATTRIBUTE_DIRECTORY)))
      return Path;
    if (IsRootDirectory(Path)) break;
    Path = ExcludeBackslash(Path);
    const size_t slash = Path.find_last_of(u"\\/");
    if (slash == std::u16string::npos) break;
    Path.resize(slash);
    if (Path.size() == 2 && Path[1] == u':') Path += u'\\';
  }
  return {};
}

// The installation makes every missing level of a directory, so what counts is whether the
// nearest existing one takes new entries. A file in the way, or a drive that is not there,
// never does.
bool CanWriteBelow(const std::u16string& Directory) {
  const std::u16string existing = NearestExisting(Directory, false);
  if (existing.empty()) return false;
  const DWORD attributes = GetFileAttributesW(AsWide(existing));
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) && IsDirectoryWritable(existing);
}

// The text after the last backslash or colon: "" for "D:\Tools\".
std::u16string LastComponent(const std::u16string& Path) {
  const size_t end = Path.find_last_of(u"\\:");
  return end == std::u16string::npos ? Path : Path.substr(end + 1);
}

// An entry of a start-menu folder as the program-folder list shows it: without the part
// from its last point ("Tools.lnk" and "Tools." are "Tools").
std::u16string FolderEntryName(std::u16string Name) {
  const size_t dot = Name.rfind(u'.');
  if (dot != std::u16string::npos) Name.resize(dot);
  return Name;
}

void AddFolderEntries(const std::u16string& Folder, TStringList& Items) {
  if (Folder.empty()) return;
  WIN32_FIND_DATAW data{};
  const TFindHandle find(FindFirstFileW(AsWide(IncludeBackslash(Folder) + u"*.*"), &data));
  if (!find) return;
  do {
    const std::u16string name = FromWide(data.cFileName);
    if (name == u"." || name == u".." ||
        (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
      continue;
    const std::u16string entry = FolderEntryName(name);
    if (entry.empty()) continue;
    bool known = false;
    for (int i = 0; i < Items.Count() && !known; ++i) known = AnsiSameText(Items.Strings(i), entry);
    if (!known) Items.Add(entry);
  } while (FindNextFileW(find.Get(), &data));
}

// The start directory of a "..." button: the edit's directory when it exists, else the
// text before its last backslash.
std::u16string BrowseStart(const std::u16string& Text) {
  if (Text.empty() || DirectoryExists(Text)) return Text;
  const size_t slash = Text.rfind(u'\\');
  if (slash == std::u16string::npos) return Text;
  std::u16string parent = Text.substr(0, slash);
  if (parent.size() == 2 && parent[1] == u':') parent += u'\\';
  return parent;
}

// Sets a flag for as long as it lives.
class TFlagScope {
 public:
  explicit TFlagScope(bool& Flag) : Flag_(Flag) { Flag_ = true; }
  ~TFlagScope() { Flag_ = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& Flag_;
};

// One volume the installation writes to, with the bytes it needs there.
struct TVolumeNeed {
  std::u16string Volume;
  std::u16string Directory;  // the first directory that goes there
  int64_t Bytes = 0;
};

void AddNeed(std::vector<TVolumeNeed>& Needs, const std::u16string& Directory, int64_t Bytes) {
  const std::u16string volume = VolumeOf(Directory);
  for (TVolumeNeed& need : Needs)
    if (AnsiSameText(need.Volume, volume)) {
      need.Bytes += Bytes;
      return;
    }
  Needs.push_back({volume, Directory, Bytes});
}

}  // namespace

bool TMainForm::InstallDirectoryIsReadOnly() const {
  // Removable, network and read-only media keep the settings with the installation.
  return VistaOrLater() && DriveKind(InstallDirectory()) == dkOther;
}

std::u16string TMainForm::DefaultProgramFolder() const {
  return LastComponent(InstallDirectory());
}

void TMainForm::SetProgramFolder(const std::u16string& Text) {
  if (auto* edit = Control<TEdit>(u"ProgramFolderEdit"))
    edit->Change(Text.empty() ? std::u16string(u"Vexilon") : Text);
}

void TMainForm::FillExistingFolders() {
  auto* list = Control<TListBox>(u"ExistingFoldersList");
  if (!list) return;
  TStringList& items = *list->Items();
  items.Clear();
  AddFolderEntries(GetSpecialFolder(CSIDL_PROGRAMS), items);
  AddFolderEntries(GetSpecialFolder(CSIDL_COMMON_PROGRAMS), items);
}

std::u16string TMainForm::InstallDirectory() const {
  const auto* edit = Control<TEdit>(u"InstallDirectoryEdit");
  return edit ? FullDirectory(edit->Text()) : std::u16string();
}

std::u16string TMainForm::PersonalDirectory() const {
  const auto* use = Control<TCheckBox>(u"UsePersonalDirectoryCheck");
  const auto* edit = Control<TEdit>(u"PersonalDirectoryEdit");
  if (use && edit && use->Visible() && use->Checked()) return FullDirectory(edit->Text());
  return InstallDirectory();
}

bool TMainForm::DestinationPageValid() const {
  if (InstallDirectory().empty()) return false;
  const auto* use = Control<TCheckBox>(u"UsePersonalDirectoryCheck");
  return !(use && use->Visible() && use->Checked()) || !PersonalDirectory().empty();
}

bool TMainForm::FolderPageValid() const {
  const auto* edit = Control<TEdit>(u"ProgramFolderEdit");
  return edit && !Trim(edit->Text()).empty();
}

std::u16string QuotedInMessage(std::u16string_view Path) {
  // Paths of this length show whole; a longer one keeps its start and its end.
  constexpr size_t kShown = 40, kKept = 18;
  if (Path.size() <= kShown) return std::u16string(Path);
  return std::u16string(Path.substr(0, kKept)) + u"..." +
         std::u16string(Path.substr(Path.size() - kKept));
}

std::u16string TMainForm::DirectoryNameProblem(const std::u16string& Directory,
                                               const std::u16string& Typed) const {
  const std::u16string shown = QuotedInMessage(Typed);
  // "C:\Apps\NUL" is the device "\\.\NUL" once made full: the typed levels are looked at too.
  for (const std::u16string& path : {Typed, Directory}) {
    if (path.starts_with(u"\\\\.\\") || path.starts_with(u"\\\\?\\"))
      return Format(LoadResString(res::SDeviceName), {shown, path.substr(4)});
    if (!IsFullPath(path)) continue;
    for (std::u16string_view level : LevelsOf(path)) {
      if (IsDeviceName(level))
        return Format(LoadResString(res::SDeviceName), {shown, std::u16string(level)});
      for (char16_t c : level)
        if (c < 32 || std::u16string_view(u"<>:\"|?*").find(c) != std::u16string_view::npos)
          return Format(LoadResString(res::SInvalidCharacter),
                        {shown, c < 32 ? std::u16string(u"?") : std::u16string(1, c)});
    }
  }
  // Every file of the setup must fit below the folder within the system's path length.
  size_t longest = 0;
  for (int i = 0; Installer_ && i < Installer_->ComponentCount(); ++i) {
    const TLaInstallComponent& component = *Installer_->Components(i);
    const size_t below = component.Directory.empty() ? 0 : component.Directory.size() + 1;
    longest = std::max(longest, below + component.LongestName);
  }
  // Less the separator after the folder and the final NUL.
  const int allowed = std::max(0, MAX_PATH - 2 - static_cast<int>(longest));
  if (static_cast<int>(ExcludeBackslash(Directory).size()) > allowed)
    return Format(LoadResString(res::SPathTooLong), {shown, allowed});
  return {};
}

bool TMainForm::DestinationPageAccepted() {
  const auto keep = [this](std::u16string_view EditName) {
    if (auto* edit = Control<TWinControl>(EditName))
      if (edit->CanFocus()) edit->SetFocus();
    return false;
  };
  // Full, a folder every file of the setup fits below, and somewhere the setup may write (the
  // root only when the user says so).
  const auto accepted = [this](const std::u16string& Directory, const std::u16string& Typed,
                               bool AskForRoot) {
    if (!IsFullPath(Directory)) {
      ShowMessage(Format(LoadResString(res::SRelativeDirectory), {Directory}), mtInformation,
                  TMsgDlgButtons{mbOK});
      return false;
    }
    if (const std::u16string problem = DirectoryNameProblem(Directory, Typed); !problem.empty()) {
      ShowMessage(problem, mtInformation, TMsgDlgButtons{mbOK});
      return false;
    }
    if (AskForRoot && IsRootDirectory(Directory) &&
        ShowMessage(Format(LoadResString(res::SInstallToRoot), {Directory}), mtConfirmation,
                    TMsgDlgButtons{mbYes, mbNo}) != mrYes)
      return false;
    if (!CanWriteBelow(Directory)) {
      ShowMessage(Format(LoadResString(res::SNoWriteAccess), {Directory}), mtInformation,
                  TMsgDlgButtons{mbOK});
      return false;
    }
    return true;
  };

  const std::u16string directory = InstallDirectory();
  // A change of an installation stays where it is: elsewhere, the old folder would keep its
  // files and its uninstaller but drop out of the list of installed programs, whose entry
  // would name the new folder only.
  const std::u16string existing = Installer_ ? Installer_->ExistingDirectory : u"";
  if (ExistingAction() == 1 && !existing.empty() &&
      !AnsiSameText(ExcludeBackslash(directory), ExcludeBackslash(existing))) {
    ShowMessage(Format(LoadResString(res::SModifyElsewhere), {existing}), mtInformation,
                TMsgDlgButtons{mbOK});
    return keep(u"InstallDirectoryEdit");
  }
  const auto typed = [this](std::u16string_view EditName) {
    const auto* edit = Control<TEdit>(EditName);
    return edit ? Trim(edit->Text()) : std::u16string();
  };
  if (!accepted(directory, typed(u"InstallDirectoryEdit"), true))
    return keep(u"InstallDirectoryEdit");
  const auto* use = Control<TCheckBox>(u"UsePersonalDirectoryCheck");
  if (use && use->Visible() && use->Checked() &&
      !accepted(PersonalDirectory(), typed(u"PersonalDirectoryEdit"), false))
    return keep(u"PersonalDirectoryEdit");
  if (!SpaceAccepted()) return keep(u"InstallDirectoryEdit");
  const auto* folder = Control<TEdit>(u"ProgramFolderEdit");
  if (folder && Trim(folder->Text()).empty()) SetProgramFolder(DefaultProgramFolder());
  return true;
}

bool TMainForm::SpaceAccepted() {
  if (!Installer_) return true;
  const auto* toPersonal = Control<TCheckBox>(u"InstallSamplesToPersonalDirectoryCheck");
  const bool samplesApart = toPersonal && toPersonal->Visible() && toPersonal->Checked();
  const auto* list = Control<TCheckListBox>(u"SamplesCheckList");
  int64_t program = 0, samples = 0;
  for (int i = 0; i < Installer_->ComponentCount(); ++i) {
    TLaInstallComponent* component = Installer_->Components(i);
    if (dynamic_cast<TLaHiddenComponent*>(component)) {
      program += component->Size;
    } else if (auto* visible = dynamic_cast<TLaVisibleComponent*>(component)) {
      // The sample list holds the user's choice; a pack it does not show keeps its own.
      const int index = list ? list->Items()->IndexOfObject(visible) : -1;
      if (index >= 0 ? list->Checked(index) : visible->Selected) samples += visible->Size;
    } else if (dynamic_cast<TLaSampleComponent*>(component) && component->Selected) {
      samples += component->Size;
    }
  }
  std::vector<TVolumeNeed> needs;
  const std::u16string directory = InstallDirectory();
  AddNeed(needs, directory, samplesApart ? program : program + samples);
  if (samplesApart) AddNeed(needs, PersonalDirectory(), samples);
  for (const TVolumeNeed& need : needs) {
    if (need.Bytes <= 0) continue;
    // The directory does not exist before the installation: its nearest existing level
    // lies on the same volume.
    const std::u16string existing = NearestExisting(need.Directory, true);
    const int64_t free = existing.empty() ? -1
                         : FreeSpaceOf    ? FreeSpaceOf(existing)
                                          : VolumeFreeSpace(existing);
    // A volume that does not tell its free space gets the benefit of the doubt.
    if (free < 0 || free >= need.Bytes) continue;
    ShowMessage(Format(LoadResString(res::SNotEnoughSpaceOn), {need.Volume}), mtInformation,
                TMsgDlgButtons{mbOK});
    return false;
  }
  return true;
}

void TMainForm::InstallDirectoryEditChange(TObject*) {
  if (auto* use = Control<TCheckBox>(u"UsePersonalDirectoryCheck")) {
    // Raises its click handler when the state changes, as the user's click would.
    use->SetChecked(InstallDirectoryIsReadOnly());
    auto* personal = Control<TEdit>(u"PersonalDirectoryEdit");
    const std::u16string folder = GetSpecialFolder(CSIDL_PERSONAL);
    if (use->Checked() && personal && !PersonalDirectoryEdited_ && !folder.empty()) {
      std::u16string proposal = IncludeBackslash(folder) + ProductName();
      if (ExistingAction() == 2 && HasExistingInstallation())
        proposal = TInstaller::UniqueDirectoryName(proposal);
      const TFlagScope proposing(ProposingPersonalDirectory_);
      personal->Change(proposal);
    }
    const bool show = use->Checked() && VistaOrLater();
    SetVisibleOf(u"UsePersonalDirectoryLabel", show);
    SetVisibleOf(u"UsePersonalDirectoryCheck", show);
    for (const char16_t* name : kPersonalControls) SetVisibleOf(name, show);
  }
  if (Wizard()) Wizard()->Validate();
}

void TMainForm::InstallDirectoryButtonClick(TObject*) {
  auto* edit = Control<TEdit>(u"InstallDirectoryEdit");
  if (!edit) return;
  std::u16string directory = BrowseStart(Trim(edit->Text()));
  if (BrowseDirectory(directory)) edit->Change(directory);
}

void TMainForm::UsePersonalDirectoryCheckClick(TObject*) {
  auto* use = Control<TCheckBox>(u"UsePersonalDirectoryCheck");
  if (!use) return;
  if (!use->Checked() && InstallDirectoryIsReadOnly() &&
      ShowMessage(
          LoadResString(res::SReadOnlySettings) + u"\r\n" + LoadResString(res::SUsePersonalInstead),
          mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) == mrYes)
    use->SetChecked(true);
  const bool checked = use->Checked();
  if (auto* samples = Control<TCheckBox>(u"InstallSamplesToPersonalDirectoryCheck"))
    samples->SetChecked(checked);
  for (const char16_t* name : kPersonalControls) SetVisibleOf(name, checked && VistaOrLater());
}

void TMainForm::PersonalDirectoryEditChange(TObject*) {
  PersonalDirectoryEdited_ = !ProposingPersonalDirectory_;
  if (Wizard()) Wizard()->Validate();
}

void TMainForm::PersonalDirectoryButtonClick(TObject*) {
  auto* edit = Control<TEdit>(u"PersonalDirectoryEdit");
  if (!edit) return;
  std::u16string directory = BrowseStart(Trim(edit->Text()));
  if (BrowseDirectory(directory)) edit->Change(directory);
}

void TMainForm::InstallSamplesToPersonalDirectoryCheckClick(TObject*) {
  auto* samples = Control<TCheckBox>(u"InstallSamplesToPersonalDirectoryCheck");
  const auto* use = Control<TCheckBox>(u"UsePersonalDirectoryCheck");
  if (!samples || !use || samples->Checked() || !use->Checked()) return;
  if (ShowMessage(
          LoadResString(res::SReadOnlySamples) + u"\r\n" + LoadResString(res::SUsePersonalInstead),
          mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) == mrYes)
    samples->SetChecked(true);
}

void TMainForm::ProgramFolderEditChange(TObject*) {
  if (Wizard()) Wizard()->Validate();
}

void TMainForm::ExistingFoldersListClick(TObject*) {
  const auto* list = Control<TListBox>(u"ExistingFoldersList");
  if (list && list->ItemIndex() >= 0 && list->ItemIndex() < list->Items()->Count())
    SetProgramFolder(list->Items()->Strings(list->ItemIndex()));
}

}  // namespace vx
