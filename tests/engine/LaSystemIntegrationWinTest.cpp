// The system integration on the real registry of the private Wine prefix and on real files.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "EngineTestUtil.h"
#include "common/TempDirTest.h"
#include "engine/LaInstaller.h"
#include "engine/LaSystemIntegration.h"
#include "engine/LaUninstallFile.h"
#include "localization/LaUtils.h"
#include "rtl/SysUtils.h"
#include "win/WinRegistry.h"

namespace vx {
namespace {

using L = std::vector<std::u16string>;
using test::TFixedKeysLock;

L Records(const TLaUninstallFile& Log) {
  L lines;
  for (int i = 0; i < Log.Lines().Count(); ++i) lines.push_back(Log.Lines().Strings(i));
  return lines;
}

using test::DeleteKey;
using test::KeyExists;
using test::ReadValue;
using test::WriteValue;

// ---------------------------------------------------------------------------------------
// File associations

class FileAssociationRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    for (const char16_t* key : {u".vxp", u".vxe", u"VexilonProject", u"VexilonPackage"})
      DeleteKey(HKEY_CLASSES_ROOT, key);
  }
  TFixedKeysLock Lock_;
  TLaUninstallFile Log;
};

TEST_F(FileAssociationRegistryTest, WritesAndRecordsBothAssociations) {
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  TLaFileAssociations::Register(registry, Log, u"C:\\Program Files\\Vexilon 2008");

  struct Value {
    const char16_t* Key;
    const char16_t* Data;
  };
  const Value values[] = {
      {u".vxp", u"VexilonProject"},
      {u"VexilonProject", u"Vexilon project file"},
      {u"VexilonProject\\DefaultIcon", u"\"C:\\Program Files\\Vexilon 2008\\Vexilon.exe\",1"},
      {u"VexilonProject\\Shell\\Open\\Command",
       u"\"C:\\Program Files\\Vexilon 2008\\Vexilon.exe\" \"%1\""},
      {u".vxe", u"VexilonPackage"},
      {u"VexilonPackage", u"Vexilon package file"},
      {u"VexilonPackage\\DefaultIcon", u"\"C:\\Program Files\\Vexilon 2008\\Vexilon.exe\",2"},
      {u"VexilonPackage\\Shell\\Open\\Command",
       u"\"C:\\Program Files\\Vexilon 2008\\Vexilon.exe\" \"%1\""},
  };
  L expected;
  for (const Value& v : values) {
    EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, v.Key, u""), v.Data) << ToUtf8(v.Key);
    // Every key was new and its default value empty before.
    expected.push_back(u"regkey;HKEY_CLASSES_ROOT;" + std::u16string(v.Key));
    expected.push_back(u"regvalue;HKEY_CLASSES_ROOT;" + std::u16string(v.Key) + u";;");
  }
  EXPECT_EQ(Records(Log), expected);

  // Installed again over itself, nothing is new.
  TLaUninstallFile again;
  TLaFileAssociations::Register(registry, again, u"C:\\Program Files\\Vexilon 2008");
  EXPECT_EQ(Records(again), L{});
}

// The first failure ends the whole step, the package association included, and is not
// passed on.
TEST_F(FileAssociationRegistryTest, FailureEndsTheStepQuietly) {
  TRegistry readOnly(KEY_READ);
  EXPECT_NO_THROW(TLaFileAssociations::Register(readOnly, Log, u"C:\\Vx"));
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, u".vxp", u""), u"<no value>");
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u"VexilonProject"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u".vxe"));
  // Recorded before the write that failed: the uninstaller finds nothing to undo there.
  EXPECT_EQ(Records(Log),
            (L{u"regkey;HKEY_CLASSES_ROOT;.vxp", u"regvalue;HKEY_CLASSES_ROOT;.vxp;;"}));
}

// ---------------------------------------------------------------------------------------
// Windows Help, IDEs, unique names

class SystemIntegrationTest : public test::TempDirTest {
 protected:
  SystemIntegrationTest() : TempDirTest("vx-sysint-") {}
  void SetUp() override {
    TempDirTest::SetUp();
    // The tests make and remove the keys of these versions; a prefix that holds any of them
    // is not theirs to change.
    for (const TLaIdeVersion& ide : kIdeVersions) {
      ASSERT_FALSE(ide.IsInstalled()) << "the test prefix has an IDE: " << ToUtf8(ide.Key);
      ASSERT_FALSE(KeyExists(HKEY_CURRENT_USER, ide.Key))
          << "the test prefix has IDE settings: " << ToUtf8(ide.Key);
    }
    HelpKeyExisted_ = KeyExists(HKEY_LOCAL_MACHINE, kWinHelpKey);
    if (!HelpKeyExisted_) WriteValue(HKEY_LOCAL_MACHINE, kWinHelpKey, u"VexilonTest", u"");
    Log.SetFileName(u"Q:\\Vx\\VxUninstall.dat");  // another drive: paths are kept whole
  }
  void TearDown() override {
    for (const TLaIdeVersion& ide : kIdeVersions) {
      DeleteKey(HKEY_LOCAL_MACHINE, ide.Key);
      DeleteKey(HKEY_CURRENT_USER, ide.Key);
    }
    if (HelpKeyExisted_) {
      TRegistry registry;
      registry.SetRootKey(HKEY_LOCAL_MACHINE);
      if (registry.OpenKey(kWinHelpKey, false)) {
        registry.DeleteValue(kVclHelpFile);
        registry.DeleteValue(kVclContentsFile);
      }
    } else {
      DeleteKey(HKEY_LOCAL_MACHINE, kWinHelpKey);
    }
    TempDirTest::TearDown();
  }
  // Installs a fake IDE version: its key with RootDir (none when empty).
  void AddIde(const std::u16string& Key, const std::u16string& RootDir) {
    if (RootDir.empty()) {
      TRegistry registry;
      registry.SetRootKey(HKEY_LOCAL_MACHINE);
      ASSERT_TRUE(registry.CreateKey(Key));
    } else {
      WriteValue(HKEY_LOCAL_MACHINE, Key, u"RootDir", RootDir);
    }
  }
  std::u16string MakeDir(const std::string& Name) {
    std::filesystem::create_directories(Dir / Name);
    return PathOf(Name);
  }

  TLaUninstallFile Log;

 private:
  TFixedKeysLock Lock_;
  bool HelpKeyExisted_ = false;
};

TEST_F(SystemIntegrationTest, WinHelpRegistration) {
  integration::RegisterWinHelpFile(Log, u"C:\\Vx\\VCL\\VxVcl.hlp");
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kWinHelpKey, u"VxVcl.hlp"), u"C:\\Vx\\VCL\\");
  EXPECT_EQ(Records(Log),
            (L{u"regvalue;HKEY_LOCAL_MACHINE;SOFTWARE\\Microsoft\\Windows\\Help;VxVcl.hlp;"}));

  // Without the Windows Help key nothing is made.
  const std::u16string missing = u"SOFTWARE\\VexilonTest\\NoHelp";
  DeleteKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VexilonTest");
  integration::RegisterWinHelpFile(Log, u"C:\\Vx\\VCL\\VxVcl.cnt", missing);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VexilonTest"));
  EXPECT_EQ(Log.Lines().Count(), 1);
}

TEST_F(SystemIntegrationTest, VclIntegratesWithEveryInstalledIde) {
  const std::u16string vcl = MakeDir("Vx\\VCL");
  Put("Vx\\VCL\\VxVcl.hlp", "");
  Put("Vx\\VCL\\VxVcl.cnt", "");
  // Delphi 7: all three index files, a help cache and a search path; its root is given
  // with a trailing backslash.
  MakeDir("D7\\Help");
  Put("D7\\Help\\D7.ohc", ":INCLUDE d7.cnt\r\n:INCLUDE VxVcl.cnt\r\n\r\n");
  Put("D7\\Help\\D7.ohi", ":INDEX Delphi=d7.hlp\r\n");
  Put("D7\\Help\\D7.ohl", ":LINK d7.hlp\n\x1A");
  Put("D7\\Help\\D7.gid", "cache");
  AddIde(u"SOFTWARE\\Borland\\Delphi\\7.0", PathOf("D7") + u"\\");
  WriteValue(HKEY_CURRENT_USER, u"SOFTWARE\\Borland\\Delphi\\7.0\\Library", u"Search Path",
             u"$(DELPHI)\\Lib");
  // BDS 2006: only the contents file, an empty search path; root without a backslash.
  MakeDir("BDS4\\Help");
  Put("BDS4\\Help\\D10.ohc", ":INCLUDE bds.cnt\r\n");
  AddIde(u"SOFTWARE\\Borland\\BDS\\4.0", PathOf("BDS4"));
  WriteValue(HKEY_CURRENT_USER, u"SOFTWARE\\Borland\\BDS\\4.0\\Library", u"Search Path", u"");
  // RAD Studio 2009: no help files and no library settings of the user.
  AddIde(u"SOFTWARE\\CodeGear\\BDS\\6.0", PathOf("Nowhere"));
  // C++Builder 6: no root directory; its search path holds the directory inside a longer
  // one.
  AddIde(u"SOFTWARE\\Borland\\C++Builder\\6.0", u"");
  WriteValue(HKEY_CURRENT_USER, u"SOFTWARE\\Borland\\C++Builder\\6.0\\Library", u"Search Path",
             u"$(BCB)\\Lib;" + vcl + u"\\Sub");
  // Delphi 5: settings of the user left from an IDE that is not installed any more.
  WriteValue(HKEY_CURRENT_USER, u"SOFTWARE\\Borland\\Delphi\\5.0\\Library", u"Search Path", u"old");

  // Without a root directory the help would go to "\Help" of the current drive or to
  // "Help" of the current directory: files there must stay as they are.
  MakeDir("Help");
  Put("Help\\BCB6.ohc", "x\r\n");
  test::TCurrentDirScope current(PathOf(""));
  ASSERT_FALSE(DirectoryExists(u"\\Help")) << "the test prefix has a \\Help directory";
  ASSERT_TRUE(CreateDirectoryW(L"\\Help", nullptr));
  struct RootHelpCleanup {
    ~RootHelpCleanup() { test::RemoveTree(u"\\Help"); }
  } cleanup;
  { std::ofstream(std::filesystem::path(L"\\Help\\BCB6.ohc"), std::ios::binary) << "x\r\n"; }

  EXPECT_TRUE(integration::IntegrateVcl(Log, vcl));

  EXPECT_EQ(Get("D7\\Help\\D7.ohc"), ":INCLUDE d7.cnt\r\n:INCLUDE VxVcl.cnt\r\n");
  EXPECT_EQ(Get("D7\\Help\\D7.ohi"), ":INDEX Delphi=d7.hlp\r\n:INDEX Vexilon Help=VxVcl.hlp");
  EXPECT_EQ(Get("D7\\Help\\D7.ohl"), ":LINK d7.hlp\n:LINK VxVcl.hlp");
  EXPECT_FALSE(FileExists(PathOf("D7\\Help\\D7.gid")));
  EXPECT_EQ(Get("BDS4\\Help\\D10.ohc"), ":INCLUDE bds.cnt\r\n:INCLUDE VxVcl.cnt");
  {
    std::ifstream in(std::filesystem::path(L"\\Help\\BCB6.ohc"), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "x\r\n");
  }
  EXPECT_EQ(Get("Help\\BCB6.ohc"), "x\r\n");

  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kWinHelpKey, u"VxVcl.hlp"), vcl + u"\\");
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kWinHelpKey, u"VxVcl.cnt"), vcl + u"\\");

  struct SearchPath {
    const char16_t* Key;
    std::u16string Value;
  };
  const SearchPath paths[] = {
      {u"SOFTWARE\\Borland\\Delphi\\7.0\\Library", u"$(DELPHI)\\Lib;" + vcl},
      {u"SOFTWARE\\Borland\\BDS\\4.0\\Library", u";" + vcl},
      {u"SOFTWARE\\CodeGear\\BDS\\6.0\\Library", u"<no key>"},
      {u"SOFTWARE\\Borland\\C++Builder\\6.0\\Library", u"$(BCB)\\Lib;" + vcl + u"\\Sub"},
      {u"SOFTWARE\\Borland\\Delphi\\5.0\\Library", u"old"},
  };
  for (const SearchPath& p : paths)
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, p.Key, u"Search Path"), p.Value) << ToUtf8(p.Key);

  // The search paths are not recorded; the D7 contents line was there before.
  EXPECT_EQ(Records(Log),
            (L{u"regvalue;HKEY_LOCAL_MACHINE;SOFTWARE\\Microsoft\\Windows\\Help;VxVcl.hlp;",
               u"regvalue;HKEY_LOCAL_MACHINE;SOFTWARE\\Microsoft\\Windows\\Help;VxVcl.cnt;",
               u"line;" + PathOf("D7\\Help\\D7.ohi") + u";:INDEX Vexilon Help=VxVcl.hlp",
               u"line;" + PathOf("D7\\Help\\D7.ohl") + u";:LINK VxVcl.hlp",
               u"line;" + PathOf("BDS4\\Help\\D10.ohc") + u";:INCLUDE VxVcl.cnt"}));
}

TEST_F(SystemIntegrationTest, WithoutIdesOnlyWindowsHelpIsWritten) {
  const std::u16string vcl = MakeDir("VCL");
  Put("VCL\\VxVcl.hlp", "");
  Put("VCL\\VxVcl.cnt", "");
  EXPECT_TRUE(integration::IntegrateVcl(Log, vcl));
  EXPECT_EQ(Records(Log),
            (L{u"regvalue;HKEY_LOCAL_MACHINE;SOFTWARE\\Microsoft\\Windows\\Help;VxVcl.hlp;",
               u"regvalue;HKEY_LOCAL_MACHINE;SOFTWARE\\Microsoft\\Windows\\Help;VxVcl.cnt;"}));
  for (const TLaIdeVersion& ide : kIdeVersions) {
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, ide.Key)) << ToUtf8(ide.Key);
  }
}

TEST_F(SystemIntegrationTest, VclWithoutBothHelpFilesIsLeftOut) {
  const std::u16string vcl = MakeDir("VCL");
  Put("VCL\\VxVcl.hlp", "");
  EXPECT_FALSE(integration::IntegrateVcl(Log, vcl));
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kWinHelpKey, u"VxVcl.hlp"), u"<no value>");
  EXPECT_EQ(Log.Lines().Count(), 0);
}

TEST_F(SystemIntegrationTest, UniqueFileAndDirectoryNames) {
  MakeDir("a.b");
  Put("a.b\\Vexilon", "");
  EXPECT_EQ(TLaInstaller::UniqueFileName(PathOf("a.b\\Vexilon")), PathOf("a.b\\Vexilon (2)"));
  Put("Vexilon.lnk", "");
  Put("Vexilon (2).lnk", "");
  EXPECT_EQ(TLaInstaller::UniqueFileName(PathOf("Vexilon.lnk")), PathOf("Vexilon (3).lnk"));
  // A directory is not a file of that name, and the other way round.
  EXPECT_EQ(TLaInstaller::UniqueFileName(PathOf("a.b")), PathOf("a.b"));
  EXPECT_EQ(TLaInstaller::UniqueDirectoryName(PathOf("Vexilon.lnk")), PathOf("Vexilon.lnk"));

  MakeDir("Vexilon 2008");
  EXPECT_EQ(TLaInstaller::UniqueDirectoryName(PathOf("Vexilon 2008")),
            PathOf("Vexilon 2008") + u" (2)");
  MakeDir("Vexilon 2008 (2)");
  EXPECT_EQ(TLaInstaller::UniqueDirectoryName(PathOf("Vexilon 2008")),
            PathOf("Vexilon 2008") + u" (3)");
}

TEST_F(SystemIntegrationTest, UniqueUninstallKey) {
  const std::u16string name = u"VexilonTest 2008";
  struct Cleanup {
    ~Cleanup() {
      for (const char16_t* key : {u"\\VexilonTest 2008", u"\\VexilonTest 2008 (2)"})
        DeleteKey(HKEY_LOCAL_MACHINE, kUninstallRoot + std::u16string(key));
    }
  } cleanup;
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_EQ(TLaInstaller::UniqueUninstallKey(name), name);
  ASSERT_TRUE(registry.CreateKey(kUninstallRoot + (u"\\" + name)));
  EXPECT_EQ(TLaInstaller::UniqueUninstallKey(name), name + u" (2)");
  ASSERT_TRUE(registry.CreateKey(kUninstallRoot + (u"\\" + name + u" (2)")));
  EXPECT_EQ(TLaInstaller::UniqueUninstallKey(name), name + u" (3)");
}

}  // namespace
}  // namespace vx
