// The portable part of the system integration: the tables, the registry data of the file
// associations, unique names and the merging of a help index file.
#include "engine/LaSystemIntegration.h"

#include "engine/LaUninstallFile.h"
#include "localization/LaTextFile.h"
#include "localization/LaUtils.h"
#include "res/LaStrings.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"

namespace vx {

namespace {

constexpr std::array<TLaFileAssociation, TLaFileAssociations::Count> kAssociations{{
    {u".vxp", 1},
    {u".vxe", 2},
}};

constexpr char16_t kExeName[] = u"Vexilon.exe";
constexpr char16_t kEndOfFileMark[] = u"\x1A";

std::u16string QuotedExe(const std::u16string& InstallDirectory) {
  return u"\"" + IncludeBackslash(InstallDirectory) + kExeName + u"\"";
}

}  // namespace

const std::array<TLaIdeVersion, 10> kIdeVersions{{
    {u"SOFTWARE\\Borland\\Delphi\\5.0", u"Delphi5"},
    {u"SOFTWARE\\Borland\\Delphi\\6.0", u"Delphi6"},
    {u"SOFTWARE\\Borland\\Delphi\\7.0", u"D7"},
    {u"SOFTWARE\\Borland\\BDS\\3.0", u"D9"},
    {u"SOFTWARE\\Borland\\BDS\\4.0", u"D10"},
    {u"SOFTWARE\\Borland\\BDS\\5.0", u"D11"},
    {u"SOFTWARE\\CodeGear\\BDS\\6.0", u"D12"},
    {u"SOFTWARE\\CodeGear\\BDS\\7.0", u"D13"},
    {u"SOFTWARE\\Borland\\C++Builder\\5.0", u"BCB5"},
    {u"SOFTWARE\\Borland\\C++Builder\\6.0", u"BCB6"},
}};

const std::array<TLaHelpDirective, 3> kHelpDirectives{{
    {u".ohc", u":INCLUDE ", kVclContentsFile},
    {u".ohi", u":INDEX Vexilon Help=", kVclHelpFile},
    {u".ohl", u":LINK ", kVclHelpFile},
}};

const TLaFileAssociation& TLaFileAssociations::Items(int Index) {
  if (Index < 0 || Index >= Count)
    throw ERangeError(Format(u"File association index out of range (%d)", {Index}));
  return kAssociations[static_cast<size_t>(Index)];
}

std::u16string TLaFileAssociations::FileClass(int Index) {
  return Index == 1 ? u"VexilonPackage" : u"VexilonProject";
}

std::u16string TLaFileAssociations::Description(int Index) {
  return LoadResString(Index == 1 ? res::SFileTypePackage : res::SFileTypeProject);
}

std::u16string TLaFileAssociations::IconData(const std::u16string& InstallDirectory, int Index) {
  return QuotedExe(InstallDirectory) + u"," + IntToStr(Items(Index).IconIndex);
}

std::u16string TLaFileAssociations::OpenCommand(const std::u16string& InstallDirectory) {
  return QuotedExe(InstallDirectory) + u" \"%1\"";
}

namespace integration {

std::u16string UniqueFileName(const std::u16string& Name, const TLaNameTaken& Taken) {
  if (!Taken(Name)) return Name;
  const std::u16string stem = RemoveExtension(Name);
  const std::u16string extension = Name.substr(stem.size());
  for (int n = 2;; ++n) {
    std::u16string candidate = Format(u"%s (%d)%s", {stem, n, extension});
    if (!Taken(candidate)) return candidate;
  }
}

std::u16string UniqueName(const std::u16string& Name, const TLaNameTaken& Taken) {
  if (!Taken(Name)) return Name;
  for (int n = 2;; ++n) {
    std::u16string candidate = Format(u"%s (%d)", {Name, n});
    if (!Taken(candidate)) return candidate;
  }
}

void MergeHelpLine(TLaUninstallFile& Log, const std::u16string& FileName,
                   const std::u16string& HelpFile, const std::u16string& Directive) {
  if (!FileExists(FileName)) return;
  const std::u16string newLine = Directive + HelpFile;
  Log.AddMissingLine(FileName, newLine);

  TLaTextFile reader(FileName);
  TLaTextFile writer;
  writer.SetEncoding(teAnsi);
  writer.SetCodePage(0);
  writer.Rewrite(FileName);
  // Blank lines wait until a kept line follows, so those at the end go after our line.
  std::u16string pending;
  while (!reader.Eof()) {
    const std::u16string line = reader.ReadLine();
    // The break style is known once a line break has been read.
    const std::u16string lineBreak = reader.GetLineBreak();
    if (line.empty()) {
      pending += lineBreak;
    } else if (line == kEndOfFileMark || line.find(HelpFile) != std::u16string::npos) {
      continue;
    } else {
      writer.Write(pending + line + lineBreak);
      pending.clear();
    }
  }
  reader.Close();
  writer.Write(newLine + pending);
  writer.Close();
}

}  // namespace integration

}  // namespace vx
