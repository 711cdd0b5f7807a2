#include "engine/Installer.h"

#include <shlobj.h>

#include <iterator>

#include "engine/ExistingInstallation.h"
#include "engine/LaSystemIntegration.h"
#include "engine/PackageInfo.h"
#include "localization/LaUtils.h"
#include "res/LaStrings.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "win/WinCom.h"
#include "win/WinHandle.h"
#include "win/WinRegistry.h"
#include "win/WinResources.h"
#include "win/WinString.h"
#include "xml/LaXmlFile.h"

namespace vx {

namespace {

enum class TKind { Hidden, Sample, Visible };

struct TTableRow {
  const char16_t* Name;
  TKind Kind;
  // Caption and description: a string-table id, or a fixed text when the id is 0.
  int CaptionId;
  const char16_t* Caption;
  int DescriptionId;
};

// Visible components take their resource name, capitalised, as their directory.
const TTableRow kTable[] = {
    {u"APPLICATION", TKind::Hidden, 0, nullptr, 0},
    {u"SPELLCHECK", TKind::Hidden, 0, nullptr, 0},
    {u"LANGUAGEFILES", TKind::Hidden, 0, nullptr, 0},
    {u"TMEDITOR", TKind::Hidden, 0, nullptr, 0},
    {u"PACKAGE", TKind::Sample, 0, nullptr, 0},
    {u"README", TKind::Sample, 0, nullptr, 0},
    {u"COMMON", TKind::Sample, 0, nullptr, 0},
    {u"TUTORIAL", TKind::Visible, res::SCompTutorial, nullptr, res::SCompTutorialDesc},
    {u"ANDROID", TKind::Visible, 0, u"Android", res::SCompAndroidDesc},
    {u"BINARY", TKind::Visible, res::SCompBinary, nullptr, res::SCompBinaryDesc},
    {u"DATABASE", TKind::Visible, res::SCompDatabase, nullptr, res::SCompDatabaseDesc},
    {u"EMBEDDED", TKind::Visible, res::SCompEmbedded, nullptr, res::SCompEmbeddedDesc},
    {u"EVB", TKind::Visible, 0, u"Embedded Visual Basic", res::SCompEvbDesc},
    {u"EVC", TKind::Visible, 0, u"Embedded Visual C++", res::SCompEvcDesc},
    {u"HTML", TKind::Visible, 0, u"HTML", res::SCompHtmlDesc},
    {u"HTMLHELP", TKind::Visible, 0, u"HTML Help", res::SCompHtmlHelpDesc},
    {u"J2ME", TKind::Visible, 0, u"J2ME", res::SCompJ2meDesc},
    {u"JAVA", TKind::Visible, 0, u"Java", res::SCompJavaDesc},
    {u"NET", TKind::Visible, 0, u".NET", res::SCompNetDesc},
    {u"PO", TKind::Visible, 0, u"PO", res::SCompPoDesc},
    {u"QT", TKind::Visible, 0, u"QT", res::SCompQtDesc},
    {u"SOURCE", TKind::Visible, res::SCompSource, nullptr, res::SCompSourceDesc},
    {u"SYMBIAN", TKind::Visible, 0, u"Symbian", res::SCompSymbianDesc},
    {u"TEXT", TKind::Visible, res::SCompText, nullptr, res::SCompTextDesc},
    {u"VB", TKind::Visible, 0, u"Visual Basic", res::SCompVbDesc},
    {u"VCL", TKind::Visible, res::SCompVcl, nullptr, res::SCompVclDesc},
    {u"VCPP", TKind::Visible, 0, u"Visual C++", res::SCompVcppDesc},
    {u"XLIFF", TKind::Visible, 0, u"XLIFF", res::SCompXliffDesc},
    {u"XML", TKind::Visible, 0, u"XML", res::SCompXmlDesc},
};

// Raises EInOutError when a level of Dir strictly below Base is a junction or symbolic link:
// the setup writes into the folders it answers for, never through a link someone planted
// there to another place.
void RefuseLinksBelow(const std::u16string& Dir, const TLaDirectory& Base) {
  for (const std::u16string& level : DirectoryLevels(Dir)) {
    if (!Base.Holds(level)) continue;
    const DWORD attributes = GetFileAttributesW(AsWide(level));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
      throw EInOutError(Format(LoadResString(res::SInstallReparsePoint), {level}));
  }
}

bool IsSkippedResource(const std::u16string& Name) {
  return Name == u"UNINSTALL" || Name == u"INFO" || Name.rfind(u"LICENSETEXT", 0) == 0;
}

// Calls Found with the name of every file (no directory) matching Pattern directly in Dir,
// in the order the file system lists them.
template <typename F>
void ForEachFile(const std::u16string& Dir, std::u16string_view Pattern, F Found) {
  WIN32_FIND_DATAW data;
  TFindHandle find(FindFirstFileW(AsWide(JoinPath(Dir, Pattern)), &data));
  if (!find) return;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) Found(FromWide(data.cFileName));
  } while (FindNextFileW(find.Get(), &data));
}

}  // namespace

std::u16string CapitalizedName(std::u16string_view Name) {
  std::u16string result = AnsiLowerCase(Name);
  // (CharUpper itself is a macro of <windows.h> here.)
  if (!result.empty()) result.replace(0, 1, AnsiUpperCase(result.substr(0, 1)));
  return result;
}

TInstaller::TInstaller() {
  InitProductKey();
  // Read before the table is built: the package's component installs into a folder named
  // after it.
  if (HasArchive(u"NET")) {
    PackageMode = false;
  } else {
    // A package setup: its description must be there (EResNotFound otherwise).
    std::unique_ptr<TStream> stream = OpenArchive(u"INFO");
    const TPackageInfo info = ReadPackageInfo(*stream);
    // The name only ever serves as that folder, and it comes from whoever made the package:
    // it is made one harmless path component here.
    PackageName = PackageDirectoryName(info.Name);
    PackageDescription = info.Description;
    PackageAuthor = info.Author;
    PackageCreated = info.Created;
    PackageMode = true;
  }
  for (const std::u16string& name : ModuleResourceNames(PayloadModule(), u"VEXILON")) {
    if (IsSkippedResource(name)) continue;
    std::unique_ptr<TLaInstallComponent> component = CreateComponent(name);
    if (auto* visible = dynamic_cast<TLaVisibleComponent*>(component.get()))
      SampleComponents_.push_back(visible);
    AddComponent(std::move(component));
  }
  if (!SampleComponents_.empty()) PackageMode = false;
  DetectExistingInstallation();
}

std::u16string TInstaller::GetProductUninstallKey() const {
  return std::u16string(kUninstallRoot) + u'\\' + GetProductName();
}

std::u16string TInstaller::LanguageCodeOfExtension(std::u16string_view Ext) {
  return vx::LanguageCodeOfExtension(Ext);
}

std::u16string TInstaller::LanguageCodeOfFile(std::u16string_view FileName) {
  return vx::LanguageCodeOfFile(FileName);
}

void TInstaller::DetectExistingInstallation() {
  ExistingDirectory.clear();
  ExistingVersion = {0, 0, 0};
  InstalledSamples.Clear();
  InstalledDictionaries.Clear();
  InstalledLanguages.Clear();
  InstallAction = 2;

  std::u16string directory, folder;
  try {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // Read only: a user without administrative rights still sees the installation.
    if (!registry.OpenKeyReadOnly(GetProductUninstallKey())) return;
    directory = UninstallDirectory(registry.ReadString(u"UninstallString"));
    folder = registry.ReadString(u"InstallFolder");
  } catch (const ERegistryException&) {
    // An entry we cannot read (a value of another type) names no installation we know.
    return;
  }
  if (directory.empty() || !DirectoryExists(directory)) return;
  ExistingDirectory = directory;
  ProgramFolder = folder;
  InstallAction = 0;

  const std::u16string program = JoinPath(ExistingDirectory, u"Vexilon.exe");
  if (FileExists(program)) {
    std::array<uint16_t, 4> version;
    GetFileVersion(program, version);
    ExistingVersion = {version[0], version[1], version[2]};
  }
  for (const TLaVisibleComponent* component : SampleComponents_)
    if (DirectoryExists(JoinPath(ExistingDirectory, component->Directory)))
      InstalledSamples.Add(component->Directory);
  ForEachFile(ExistingDirectory, u"*.lex", [this](const std::u16string& Name) {
    const std::u16string code = DictionaryLanguageCode(Name);
    if (!code.empty()) InstalledDictionaries.Add(code);
  });
  // Language files are named like the tool with a Windows language code as extension; the
  // program itself, its help and its settings have extensions that are no such code.
  ForEachFile(ExistingDirectory, u"Vexilon.*", [this](const std::u16string& Name) {
    const std::u16string code = LanguageCodeOfFile(Name);
    if (!code.empty()) InstalledLanguages.Add(code);
  });
}

void TInstaller::LeaveModePage(TModePageState& State) {
  if (InstallAction == 2) {
    // Always from the product name: going back and choosing again finds the same free key.
    ProductKey = UniqueUninstallKey(GetProductName());
    State.InstallDirectory = UniqueDirectoryName(State.InstallDirectory);
    return;
  }
  if (InstallAction > 2)
    throw EInvalidOperation(u"TInstaller::LeaveModePage: unknown install action " +
                            IntToStr(InstallAction));
  if (ExistingDirectory.empty())
    throw EInvalidOperation(
        u"TInstaller::LeaveModePage: no existing installation to upgrade or modify");
  // An upgrade rewrites the entry of the installation it upgrades.
  ProductKey = GetProductName();
  for (TLaVisibleComponent* component : SampleComponents_) {
    bool installed = false;
    for (int i = 0; i < InstalledSamples.Count(); ++i)
      if (InstalledSamples.Strings(i) == component->Directory) installed = true;
    component->Selected = installed;
  }
  for (TCheckedCode& item : State.Dictionaries)
    item.Checked = IndexOfInstalledDictionary(item.Code) >= 0;
  for (size_t i = 1; i < State.Languages.size(); ++i)
    State.Languages[i].Checked = IndexOfInstalledLanguage(State.Languages[i].Code) >= 0;
  State.InstallDirectory = ExistingDirectory;
  if (!ProgramFolder.empty()) State.ProgramFolder = ProgramFolder;
}

std::unique_ptr<TLaInstallComponent> TInstaller::CreateComponent(const std::u16string& Name) const {
  const TTableRow* row = nullptr;
  for (const TTableRow& r : kTable)
    if (Name == r.Name) row = &r;
  std::unique_ptr<TLaInstallComponent> component;
  if (row && row->Kind == TKind::Hidden) {
    component = std::make_unique<TLaHiddenComponent>(Name, u"");
  } else if (row && row->Kind == TKind::Sample) {
    const std::u16string directory = Name == u"PACKAGE"  ? PackageName
                                     : Name == u"README" ? u""
                                                         : CapitalizedName(Name);
    component = std::make_unique<TLaSampleComponent>(Name, directory);
  } else {
    auto visible = std::make_unique<TLaVisibleComponent>(Name, CapitalizedName(Name));
    if (row) {
      visible->Caption = row->CaptionId ? LoadResString(row->CaptionId) : row->Caption;
      visible->Description = LoadResString(row->DescriptionId);
    } else {
      visible->Caption = Name;
    }
    component = std::move(visible);
  }
  if (dynamic_cast<TLaSampleComponent*>(component.get()))
    component->UsePersonalDirectory = SamplesToPersonalDirectory;
  return component;
}

std::u16string TInstaller::GetProductName() const {
  return Format(u"%s %d", {u"Vexilon", 2008});
}

std::u16string TInstaller::GetUninstallLogName() const {
  return u"VxUninstall.dat";
}

void TInstaller::ExtractingFile(const std::u16string& FileName) {
  // The package's project file is what the tool opens when the setup finishes. Only a file
  // that is about to be written is taken, so an entry whose password was refused does not
  // name a project that is not there; of several, the last one written wins.
  const std::u16string_view extension = u".vxp";
  if (CurrentArchive == u"PACKAGE" && FileName.size() >= extension.size() &&
      SameText(std::u16string_view(FileName).substr(FileName.size() - extension.size()), extension))
    PackageFile = FileName;
}

const std::array<const char16_t*, 31> kSampleProjects = {
    u"Database\\Country\\Row\\Access.vxp",
    u"HTML\\Country\\Country.vxp",
    u"HTML\\JSP\\Country.vxp",
    u"HTMLHelp\\Sample.vxp",
    u"NET\\WinForms\\CSharp\\Converter\\Project\\Converter.vxp",
    u"NET\\WinForms\\CSharp\\Converter\\Binary\\Converter.vxp",
    u"NET\\WinForms\\VB\\Converter\\Converter.vxp",
    u"NET\\WPF\\Converter\\Binary\\Converter.vxp",
    u"NET\\Silverlight\\Converter\\Bin\\Debug\\Converter.vxp",
    u"Text\\Ini\\Country.vxp",
    u"Text\\Text\\Country.vxp",
    u"VB\\Source\\Converter\\Converter.vxp",
    u"VCL\\Delphi\\Converter\\Converter.vxp",
    u"VCPP\\Converter\\Converter.vxp",
    u"XML\\Country.vxp",
    u"J2ME\\Converter\\Converter.vxp",
    u"Java\\Converter\\Converter.vxp",
    u"Qt\\Converter\\Converter.vxp",
    u"VCL\\CBuilder\\Converter\\Converter.vxp",
    u"VCL\\Delphi\\CommonDialog\\Project1.vxp",
    u"VCL\\Delphi\\Country\\Project1.vxp",
    u"VCL\\Delphi\\Embedded\\Embedded.vxp",
    u"VCL\\CBuilder\\Database\\Project1.vxp",
    u"VCL\\CBuilder\\Dialog\\Project1.vxp",
    u"VCL\\DelphiNet\\Converter\\Converter.vxp",
    u"NET\\WinForms\\Delphi\\Converter\\Converter.vxp",
    u"VB\\Binary\\Converter\\Converter.vxp",
    u"Database\\Country\\Clone\\Access.vxp",
    u"Database\\Country\\Field\\Access.vxp",
    u"Database\\Country\\RowId\\Access.vxp",
    u"Database\\Country\\Table\\Access.vxp",
};

std::u16string TInstaller::GetSamplesDirectory() const {
  return SamplesToPersonalDirectory ? PersonalDirectory : InstallDirectory;
}

std::u16string TInstaller::GetSettingsFileName() const {
  // Settings on a removable medium, a CD-ROM or a RAM disk stay beside the program, which
  // then runs from there on any machine. Without a personal directory the settings cannot
  // go there (an empty directory would put them in the current directory).
  const TDriveKind kind = DriveKindOf(std::u16string_view(InstallDirectory).substr(0, 2));
  const bool personal =
      !PersonalDirectory.empty() && VistaOrLater() && kind != dkRemovable && kind != dkCdRom;
  return IncludeBackslash(personal ? PersonalDirectory : InstallDirectory) + kSettingsFileName;
}

void TInstaller::WriteSettingsFile() {
  const std::u16string fileName = GetSettingsFileName();
  if (FileExists(fileName)) return;
  // The documents folder and what lies above it are the system's, a personal directory
  // elsewhere is the user's own choice; below them, links are not written through.
  const std::u16string dir = ExcludeBackslash(
      std::u16string_view(fileName).substr(0, fileName.size() - std::size(kSettingsFileName) + 1));
  if (!PersonalDirectory.empty() && AnsiSameText(dir, ExcludeBackslash(PersonalDirectory)))
    RefusePersonalLinks();
  // The personal directory exists only once something went there (the samples): the
  // settings may be the first. Its new levels are the installation's, like any directory.
  for (const std::u16string& level : DirectoryLevels(dir))
    if (!DirectoryExists(level)) CreateDirectory(level);
  try {
    WriteSettings(fileName);
  } catch (...) {
    // Whatever part of it was written is the uninstaller's to remove.
    if (FileExists(fileName)) UninstallLog().AddFile(fileName);
    throw;
  }
  // With its time stamp: once the user's tool has changed the settings, they are the user's
  // and the uninstaller keeps them.
  UninstallLog().AddFile(fileName, true);
}

void TInstaller::WriteSettings(const std::u16string& FileName) const {
  const std::u16string samples = GetSamplesDirectory();
  TLaXmlFile xml;
  xml.BeginWrite(FileName);
  xml.WriteStartTag(u"options");
  // A removable installation carries no interface language: the medium may be used on
  // machines whose users want another one.
  if (!DefaultLanguage.empty() &&
      DriveKindOf(std::u16string_view(InstallDirectory).substr(0, 2)) != dkRemovable) {
    TLaXmlAttributes attributes;
    attributes.SetValue(u"ui", DefaultLanguage);
    xml.WriteEmptyElement(u"languages", &attributes);
  }
  if (AddSamplesToRecentList) {
    xml.WriteStartTag(u"projects");
    for (const char16_t* project : kSampleProjects) {
      // Joined, never expanded against the current directory: a project counts only when it
      // is where the samples are.
      const std::u16string path = IncludeBackslash(samples) + project;
      if (!FileExists(path)) continue;
      // Without its drive letter the path stays right when the medium gets another one.
      xml.WriteTextElement(u"item", StripRemovableDrive(path, InstallDirectory, DriveKindOf));
    }
    xml.WriteEndTag();
  }
  xml.WriteEndTag();
  xml.EndWrite();
}

void TInstaller::RefusePersonalLinks() const {
  const TLaDirectory documents(SpecialFolder(sfPersonal));
  if (documents.Empty()) return;
  const std::u16string samples =
      SamplesToPersonalDirectory ? JoinPath(documents.Path(), ProgramFolder) : std::u16string();
  for (const std::u16string& dir : {ExcludeBackslash(PersonalDirectory), ExcludeBackslash(samples)})
    if (documents.Holds(dir)) RefuseLinksBelow(dir, documents);
}

bool TInstaller::CreateShortcut(const std::u16string& Dir, const std::u16string& FileName,
                                bool Unique, const std::u16string& LinkName) {
  const std::u16string target = IncludeBackslash(Dir) + FileName;
  std::u16string link = IncludeBackslash(ShortcutDirectory) + LinkName;
  if (Unique) link = UniqueFileName(link);
  // A missing target (no manual in this payload) gets no shortcut, and the user's own
  // shortcut of that name is kept.
  if (!FileExists(target) || FileExists(link)) return false;
  try {
    return SUCCEEDED(CreateShellLink(Dir, FileName, u"", link));
  } catch (const std::exception&) {
    // Shortcuts are a convenience: no failure of theirs stops the installation.
    return false;
  }
}

HRESULT TInstaller::CreateShellLink(const std::u16string& Dir, const std::u16string& FileName,
                                    const std::u16string& Description,
                                    const std::u16string& LinkFile) {
  TComPtr<IShellLinkW> link;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    link.PutVoid());
  if (FAILED(result)) return result;
  link->SetPath(AsWide(IncludeBackslash(Dir) + FileName));
  link->SetWorkingDirectory(AsWide(Dir));
  link->SetDescription(AsWide(Description));
  TComPtr<IPersistFile> file;
  result = link->QueryInterface(IID_IPersistFile, file.PutVoid());
  if (SUCCEEDED(result)) {
    result = file->Save(AsWide(LinkFile), TRUE);
    // Only a link that is on disk is the uninstaller's to remove.
    if (SUCCEEDED(result)) UninstallLog().AddFile(LinkFile, false);
  }
  return result;
}

int TInstaller::IndexOfInstalledDictionary(std::u16string_view Code) const {
  for (int i = 0; i < InstalledDictionaries.Count(); ++i)
    if (InstalledDictionaries.Strings(i) == Code) return i;
  return -1;
}

int TInstaller::IndexOfInstalledLanguage(std::u16string_view Code) const {
  for (int i = 0; i < InstalledLanguages.Count(); ++i)
    if (InstalledLanguages.Strings(i) == Code) return i;
  return -1;
}

int64_t TInstaller::RequiredSpace() const {
  int64_t total = 0;
  for (int i = 0; i < ComponentCount(); ++i) {
    const TLaInstallComponent* component = Components(i);
    if (dynamic_cast<const TLaHiddenComponent*>(component) ||
        (dynamic_cast<const TLaVisibleComponent*>(component) && component->Selected))
      total += component->Size;
  }
  return total;
}

}  // namespace vx
