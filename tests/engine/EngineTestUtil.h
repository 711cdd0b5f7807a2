// Scratch directories and files for the engine tests, on the real (Wine) file system.
#pragma once

#include <windows.h>
// After <windows.h>, whose types they use.
#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/DirectoryLink.h"
#include "common/ProcessLock.h"
#include "engine/Installer.h"
#include "engine/LaInstaller.h"
#include "engine/LaSystemIntegration.h"
#include "engine/LaUninstallFile.h"
#include "localization/LaUtils.h"

#include "rtl/SysUtils.h"
#include "win/WinCom.h"
#include "win/WinHandle.h"
#include "win/WinRegistry.h"
#include "win/WinString.h"

namespace vx::test {

// The records of Log in order. A file record's time stamp must be the file's own (it is
// checked here) and reads ";T", so that expectations do not depend on when the test ran.
inline std::vector<std::u16string> Records(const TLaUninstallFile& Log) {
  std::vector<std::u16string> lines;
  const std::u16string directory = IncludeBackslash(Log.GetDirectory());
  for (int i = 0; i < Log.Lines().Count(); ++i) {
    std::u16string line = Log.Lines().Strings(i);
    const size_t last = line.rfind(u';');
    if (line.rfind(u"file;", 0) == 0 && last > 4 && line.size() - last == 15) {
      std::u16string path = line.substr(5, last - 5);
      if (!(path.size() > 1 && path[1] == u':')) path = directory + path;
      EXPECT_EQ(line.substr(last + 1), FormatTimeStamp(FileDateTime(path), false))
          << "the time stamp of " << ToUtf8(path);
      line = line.substr(0, last) + u";T";
    }
    lines.push_back(line);
  }
  return lines;
}

// The string value Name of Key below Root: "<no key>" or "<no value>" when missing.
inline std::u16string ReadValue(HKEY Root, const std::u16string& Key, const std::u16string& Name) {
  TRegistry registry;
  registry.SetRootKey(Root);
  if (!registry.OpenKeyReadOnly(Key)) return u"<no key>";
  if (!registry.ValueExists(Name)) return u"<no value>";
  return registry.ReadString(Name);
}

inline void WriteValue(HKEY Root, const std::u16string& Key, const std::u16string& Name,
                       const std::u16string& Data) {
  TRegistry registry;
  registry.SetRootKey(Root);
  ASSERT_TRUE(registry.OpenKey(Key, true));
  registry.WriteString(Name, Data);
}

inline bool KeyExists(HKEY Root, const std::u16string& Key) {
  TRegistry registry;
  registry.SetRootKey(Root);
  return registry.KeyExists(Key);
}

inline void DeleteKey(HKEY Root, const std::u16string& Key) {
  TRegistry registry;
  registry.SetRootKey(Root);
  registry.DeleteKey(Key);
}

inline std::u16string CurrentDir() {
  wchar_t buffer[MAX_PATH * 2];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH * 2, buffer);
  return FromWide(buffer, length);
}

// Deletes Path with everything below it, whatever the attributes.
inline void RemoveTree(const std::u16string& Path) {
  WIN32_FIND_DATAW data;
  TFindHandle find(FindFirstFileW(AsWide(Path + u"\\*"), &data));
  if (find) {
    do {
      const std::u16string name = FromWide(data.cFileName);
      if (name == u"." || name == u"..") continue;
      const std::u16string full = Path + u'\\' + name;
      SetFileAttributesW(AsWide(full), FILE_ATTRIBUTE_NORMAL);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(full);
      else
        DeleteFileW(AsWide(full));
    } while (FindNextFileW(find.Get(), &data));
  }
  find.Close();
  RemoveDirectoryW(AsWide(Path));
}

// A fresh directory below the temporary directory, removed with its content at the end.
class TTempDir {
 public:
  explicit TTempDir(const std::u16string& Name) {
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    Path_ = FromWide(temp, length) + u"vx-engine-" + Name;
    RemoveTree(Path_);
    EXPECT_TRUE(CreateDirectoryW(AsWide(Path_), nullptr)) << GetLastError();
  }
  ~TTempDir() { RemoveTree(Path_); }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::u16string& Path() const { return Path_; }

  // Creates the directory Relative (one level) below the scratch directory.
  std::u16string Dir(const std::u16string& Relative, DWORD Attributes = 0) const {
    const std::u16string full = Path_ + u'\\' + Relative;
    EXPECT_TRUE(CreateDirectoryW(AsWide(full), nullptr)) << GetLastError();
    if (Attributes) {
      EXPECT_TRUE(SetFileAttributesW(AsWide(full), Attributes));
    }
    return full;
  }
  // Creates an empty file Relative below the scratch directory.
  std::u16string File(const std::u16string& Relative, DWORD Attributes = 0) const {
    const std::u16string full = Path_ + u'\\' + Relative;
    THandle file(CreateFileW(AsWide(full), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(file.IsValid()) << GetLastError();
    file.Close();
    if (Attributes) {
      EXPECT_TRUE(SetFileAttributesW(AsWide(full), Attributes));
      // Hidden and system files are the point of some tests: make sure the mark stuck.
      EXPECT_EQ(GetFileAttributesW(AsWide(full)) & Attributes, Attributes);
    }
    return full;
  }

 private:
  std::u16string Path_;
};

// Makes Dir current for the lifetime of the object.
class TCurrentDirScope {
 public:
  explicit TCurrentDirScope(const std::u16string& Dir) : Saved_(CurrentDir()) {
    EXPECT_TRUE(SetCurrentDirectoryW(AsWide(Dir)));
  }
  ~TCurrentDirScope() { SetCurrentDirectoryW(AsWide(Saved_)); }
  TCurrentDirScope(const TCurrentDirScope&) = delete;
  TCurrentDirScope& operator=(const TCurrentDirScope&) = delete;

 private:
  std::u16string Saved_;
};

// Tests that change fixed keys and values of the machine (file types, IDE versions, Windows
// Help, the product's own keys, uninstall entries) while CTest runs test processes side by
// side: one at a time holds this lock, for the whole life of its fixture.
class TFixedKeysLock : public TProcessLock {
 public:
  TFixedKeysLock() : TProcessLock(L"VexilonTest.FixedRegistryKeys") {}
};

// Removes what installations leave outside a test's scratch directory: the product's key,
// the uninstall entries named, both file types, the IDE keys given (of the machine and of
// the user), the VCL help values, the start-menu folder Folder below Programs, and the
// desktop links of a first and a second installation.
inline void ClearInstallTraces(const std::vector<std::u16string>& Entries,
                               const std::vector<std::u16string>& IdeKeys,
                               const std::u16string& Programs, const std::u16string& Folder,
                               const std::u16string& Desktop) {
  DeleteKey(HKEY_LOCAL_MACHINE, u"\\Software\\Vexilon");
  for (const std::u16string& name : Entries)
    DeleteKey(HKEY_LOCAL_MACHINE, std::u16string(kUninstallRoot) + u"\\" + name);
  for (int i = 0; i < TLaFileAssociations::Count; ++i) {
    DeleteKey(HKEY_CLASSES_ROOT, TLaFileAssociations::Items(i).Extension);
    DeleteKey(HKEY_CLASSES_ROOT, TLaFileAssociations::FileClass(i));
  }
  for (const std::u16string& key : IdeKeys) {
    DeleteKey(HKEY_LOCAL_MACHINE, key);
    DeleteKey(HKEY_CURRENT_USER, key);
  }
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (registry.OpenKey(kWinHelpKey, false)) {
    registry.DeleteValue(kVclHelpFile);
    registry.DeleteValue(kVclContentsFile);
  }
  RemoveTree(IncludeBackslash(Programs) + Folder);
  for (const char16_t* link : {u"Vexilon.lnk", u"Vexilon (2).lnk"})
    DeleteFileW(AsWide(IncludeBackslash(Desktop) + link));
}

// An installer with the choices of the wizard, in the order it hands them over: the
// samples stay in the installation directory, the settings go to Personal, the shortcuts to
// the start-menu folder Folder and the desktop; every pack but XML is selected, and German is
// the language of the settings. Built over the payload loaded now.
inline std::unique_ptr<TInstaller> WizardInstaller(const std::u16string& InstallDir,
                                                   const std::u16string& Personal,
                                                   const std::u16string& Folder) {
  auto installer = std::make_unique<TInstaller>();
  installer->SetInstallDirectory(InstallDir);
  installer->PersonalDirectory = Personal;
  installer->SamplesToPersonalDirectory = false;
  installer->ProgramFolder = Folder;
  installer->CreateDesktopIcon = true;
  installer->AddSamplesToRecentList = true;
  installer->FindComponent(u"XML")->Selected = false;
  installer->DefaultLanguage = u"de";
  installer->VistaOrLater = [] { return true; };
  return installer;
}

inline std::filesystem::path PayloadPath(const std::u16string& Name) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return std::filesystem::path(self).parent_path() / (Name + u".dll");
}

// Loads one of the test payload modules (a bare name: built beside this program), or the
// module at a full path, as the payload.
class Payload {
 public:
  explicit Payload(const std::filesystem::path& Module) {
    const std::filesystem::path path =
        Module.has_parent_path() ? Module : PayloadPath(Module.u16string());
    Module_ = LoadLibraryExW(path.wstring().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_NE(Module_, nullptr) << path.string();
    SetPayloadModule(Module_);
  }
  ~Payload() {
    SetPayloadModule(nullptr);
    if (Module_) FreeLibrary(Module_);
  }
  Payload(const Payload&) = delete;
  Payload& operator=(const Payload&) = delete;

 private:
  HMODULE Module_ = nullptr;
};

struct TLinkData {
  std::u16string Path, Arguments, Description, WorkingDirectory;
};

// Loads a .lnk file through the shell, as Explorer would.
inline TLinkData ReadLink(const std::filesystem::path& File) {
  TLinkData data;
  TComPtr<IShellLinkW> link;
  const HRESULT made = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IShellLinkW, link.PutVoid());
  EXPECT_EQ(made, S_OK) << "is COM initialised?";
  if (FAILED(made)) return data;
  TComPtr<IPersistFile> file;
  EXPECT_EQ(link->QueryInterface(IID_IPersistFile, file.PutVoid()), S_OK);
  if (!file) return data;
  EXPECT_EQ(file->Load(File.wstring().c_str(), STGM_READ), S_OK) << File.string();
  wchar_t buffer[MAX_PATH * 2] = {};
  link->GetPath(buffer, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
  data.Path = FromWide(buffer);
  buffer[0] = 0;
  link->GetArguments(buffer, MAX_PATH * 2);
  data.Arguments = FromWide(buffer);
  buffer[0] = 0;
  link->GetDescription(buffer, MAX_PATH * 2);
  data.Description = FromWide(buffer);
  buffer[0] = 0;
  link->GetWorkingDirectory(buffer, MAX_PATH * 2);
  data.WorkingDirectory = FromWide(buffer);
  return data;
}

}  // namespace vx::test
