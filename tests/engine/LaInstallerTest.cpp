#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "EngineTestUtil.h"
#include "common/TempDirTest.h"
#include "engine/Installer.h"
#include "engine/PackageInfo.h"
#include "localization/LaUtils.h"
#include "res/LaStrings.h"
#include "rtl/Exception.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "win/WinRegistry.h"
#include "xml/LaXmlEntities.h"
#include "zip/LaZipReader.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using L = std::vector<std::u16string>;
using test::Payload;
using test::PayloadPath;

L Names(const TInstaller& installer) {
  L names;
  for (int i = 0; i < installer.ComponentCount(); ++i)
    names.push_back(installer.Components(i)->ResourceName);
  return names;
}

L Records(TLaInstaller& Installer) {
  return test::Records(Installer.UninstallLog());
}

TEST(ComponentTable, FullSetup) {
  Payload payload(u"payload_full");
  TInstaller installer;
  EXPECT_FALSE(installer.PackageMode);
  EXPECT_EQ(Names(installer),
            (L{u"APPLICATION", u"MYSAMPLES", u"NET", u"PACKAGE", u"README", u"SECRET"}))
      << "licence texts, the uninstaller and INFO never become components";

  struct Row {
    const char16_t* Name;
    const char* Class;
    const char16_t* Directory;
    const char16_t* Caption;
    const char16_t* Description;
  };
  const Row rows[] = {
      {u"APPLICATION", "TLaHiddenComponent", u"", u"", nullptr},
      {u"README", "TLaSampleComponent", u"", u"", nullptr},
      // The package information is not read in a setup with "NET": no directory.
      {u"PACKAGE", "TLaSampleComponent", u"", u"", nullptr},
      {u"NET", "TLaVisibleComponent", u"Net", u".NET",
       u"Installs samples for WinForms, WPF and Silverlight."},
      {u"MYSAMPLES", "TLaVisibleComponent", u"Mysamples", u"MYSAMPLES", u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(ToUtf8(row.Name));
    TLaInstallComponent* component = installer.FindComponent(row.Name);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(ToUtf8(component->ClassName()), row.Class);
    EXPECT_EQ(component->Directory, row.Directory);
    EXPECT_EQ(component->Caption, row.Caption);
    EXPECT_TRUE(component->Selected);
    EXPECT_EQ(component->OverwriteMode, 0);
    EXPECT_FALSE(component->UsePersonalDirectory);
    if (row.Description) {
      EXPECT_EQ(static_cast<TLaVisibleComponent*>(component)->Description, row.Description);
    }
  }
  ASSERT_EQ(installer.SampleComponentCount(), 3);
  EXPECT_EQ(installer.SampleComponents(0)->ResourceName, u"MYSAMPLES");
  EXPECT_EQ(installer.SampleComponents(1)->ResourceName, u"NET");
  EXPECT_EQ(installer.SampleComponents(2)->ResourceName, u"SECRET");
  EXPECT_EQ(installer.FindComponent(u"MYSAMPLES")->Size, 1000);
  EXPECT_EQ(installer.FindComponent(u"NET")->Size, 17);
  EXPECT_EQ(installer.FindComponent(u"SECRET")->Size, 70014);
  installer.FindComponent(u"SECRET")->Selected = false;
  EXPECT_EQ(installer.RequiredSpace(), installer.FindComponent(u"APPLICATION")->Size + 1017)
      << "hidden and checked visible components; README and PACKAGE are neither";
}

TEST(ComponentTable, TextsFollowTheLanguageAtConstruction) {
  Payload payload(u"payload_full");
  TResStringLoader previous = SetResStringLoader([](int id, std::u16string& text) {
    if (id != res::SCompNetDesc) return false;
    text = u"Installiert .NET-Beispiele.";
    return true;
  });
  TInstaller translated;
  SetResStringLoader(previous);
  EXPECT_EQ(static_cast<TLaVisibleComponent*>(translated.FindComponent(u"NET"))->Description,
            u"Installiert .NET-Beispiele.");
  TInstaller english;
  EXPECT_EQ(static_cast<TLaVisibleComponent*>(english.FindComponent(u"NET"))->Description,
            u"Installs samples for WinForms, WPF and Silverlight.");
}

TEST(ComponentTable, PackageSetupWithoutComponents) {
  Payload payload(u"payload_info");
  TInstaller installer;
  EXPECT_TRUE(installer.PackageMode);
  EXPECT_EQ(installer.ComponentCount(), 0);
  EXPECT_EQ(installer.SampleComponentCount(), 0);
  // This description names the package "name" and writes its date with dashes: neither is
  // read, and neither keeps the setup from starting.
  EXPECT_EQ(installer.PackageName, kPackageFallbackDirectory);
  EXPECT_EQ(installer.PackageCreated, 0);
  EXPECT_EQ(installer.PackageAuthor, u"A. Author");
}

TEST(PackageSetup, DescriptionAndComponent) {
  Payload payload(u"payload_package");
  TInstaller installer;
  EXPECT_TRUE(installer.PackageMode);
  EXPECT_EQ(installer.PackageName, u"Demo Package");
  EXPECT_EQ(installer.PackageDescription, u"Menus and dialogs of Demo");
  EXPECT_EQ(installer.PackageAuthor, u"A. Author");
  int year, month, day, hour, minute, second, msec;
  DecodeDate(installer.PackageCreated, year, month, day);
  DecodeTime(installer.PackageCreated, hour, minute, second, msec);
  EXPECT_EQ((std::vector<int>{year, month, day, hour, minute, second, msec}),
            (std::vector<int>{2008, 6, 15, 14, 30, 0, 0}));
  EXPECT_EQ(installer.PackageFile, u"");
  EXPECT_EQ(Names(installer), (L{u"PACKAGE"}));
  TLaInstallComponent* package = installer.FindComponent(u"PACKAGE");
  EXPECT_EQ(ToUtf8(package->ClassName()), "TLaSampleComponent");
  EXPECT_EQ(package->Directory, u"Demo Package");
  EXPECT_EQ(installer.SampleComponentCount(), 0);
}

TEST(ComponentTable, NeitherNetNorInfoCannotBuildAnInstaller) {
  Payload payload(u"payload_none");
  EXPECT_THROW(TInstaller(), EResNotFound);
}

TEST(ComponentTable, LookupsAndNames) {
  Payload payload(u"payload_full");
  TInstaller installer;
  EXPECT_FALSE(installer.IsSelected(u"VCL")) << "not in the payload";
  EXPECT_EQ(installer.FindComponent(u"VCL"), nullptr);
  EXPECT_EQ(installer.FindComponent(u"net"), nullptr) << "names compare exactly";
  EXPECT_TRUE(installer.IsSelected(u"NET"));
  installer.FindComponent(u"NET")->Selected = false;
  EXPECT_FALSE(installer.IsSelected(u"NET"));
  EXPECT_EQ(installer.GetProductName(), u"Vexilon 2008");
  EXPECT_EQ(installer.ProductKey, u"Vexilon 2008");
  installer.SetInstallDirectory(u"C:\\Program Files\\Vexilon");
  EXPECT_EQ(installer.UninstallLog().FileName(), u"C:\\Program Files\\Vexilon\\VxUninstall.dat");
  TStringList files;
  files.Add(u"stale");
  installer.FindComponent(u"APPLICATION")->GetFileNames(files);
  EXPECT_EQ(files.Text(), u"Vexilon.exe\r\na.txt\r\nde.dic\r\nExtra.zip\r\n");
  EXPECT_EQ(CapitalizedName(u"HTMLHELP"), u"Htmlhelp");
}

TEST(DirectoryLevels, WalkOutermostFirst) {
  const std::map<std::u16string, L> cases = {
      {u"C:\\a\\b", {u"C:\\a", u"C:\\a\\b"}},
      {u"C:", {}},
      // A server and its share exist or are unreachable: they are never created.
      {u"\\\\server\\share\\d\\e", {u"\\\\server\\share\\d", u"\\\\server\\share\\d\\e"}},
      {u"\\\\server\\share", {}},
      {u"\\\\server", {}},
      {u"\\x\\y", {u"\\", u"\\x", u"\\x\\y"}},
      {u"", {}},
  };
  for (const auto& [dir, levels] : cases) EXPECT_EQ(DirectoryLevels(dir), levels) << ToUtf8(dir);
}

class ExtractionTest : public test::TempDirTest {
 protected:
  ExtractionTest() : TempDirTest("vx-extract-") {}
  void SetUp() override {
    TempDirTest::SetUp();
    Target = Dir / "Target";
    fs::create_directories(Target);
    Installer.SetInstallDirectory(Target.u16string());
    Installer.PersonalDirectory = (Dir / "Personal").u16string();
    Installer.ProgressTotal = 301;
  }
  std::string Read(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void Install(const std::u16string& Name) {
    Installer.InstallComponent(*Installer.FindComponent(Name));
  }

  Payload Module{u"payload_full"};
  TInstaller Installer;
  fs::path Target;
};

TEST_F(ExtractionTest, RecordsDirectoriesAndFilesAndExpandsNestedArchives) {
  L offered;
  Installer.OnFile = [&](TObject*, const std::u16string& resource, bool& skip,
                         const std::u16string& name) {
    EXPECT_EQ(resource, u"APPLICATION");
    EXPECT_FALSE(skip);
    offered.push_back(name);
  };
  Install(u"APPLICATION");
  // Data is made for the nested archive and stays when it is deleted: recorded too. The
  // archive inside the nested one is kept as a file, so it is offered and recorded.
  EXPECT_EQ(Records(Installer),
            (L{u"file;Vexilon.exe;T", u"dir;New", u"dir;New\\Dir", u"file;New\\Dir\\a.txt;T",
               u"dir;Dictionaries", u"file;Dictionaries\\de.dic;T", u"dir;Data", u"file;a.txt;T",
               u"file;Inner.zip;T"}));
  const std::u16string root = Target.u16string() + u"\\";
  EXPECT_EQ(offered, (L{root + u"Vexilon.exe", root + u"New\\Dir\\a.txt",
                        root + u"Dictionaries\\de.dic", root + u"a.txt", root + u"Inner.zip"}));
  EXPECT_EQ(Read(Target / "New" / "Dir" / "a.txt"), "alpha");
  EXPECT_EQ(Read(Target / "a.txt"), "from the nested archive") << "into the target root";
  EXPECT_FALSE(fs::exists(Target / "Data" / "Extra.zip")) << "the nested archive is deleted";
  EXPECT_TRUE(fs::exists(Target / "Inner.zip")) << "only one level is expanded";
  EXPECT_EQ(Installer.CurrentComponent, Installer.FindComponent(u"APPLICATION"));
  EXPECT_EQ(Installer.CurrentArchive, u"APPLICATION");
  EXPECT_EQ(Installer.ProgressBase, 100);
}

TEST_F(ExtractionTest, SkippedEntryIsNeitherWrittenNorRecorded) {
  Installer.OnFile = [](TObject*, const std::u16string&, bool& skip, const std::u16string& name) {
    skip = name.find(u"de.dic") != std::u16string::npos;
  };
  Install(u"APPLICATION");
  for (const auto& line : Records(Installer))
    EXPECT_EQ(line.find(u"Dictionaries"), std::u16string::npos);
  EXPECT_FALSE(fs::exists(Target / "Dictionaries"));
}

TEST_F(ExtractionTest, DirectoryEntriesAreRecorded) {
  Install(u"MYSAMPLES");
  EXPECT_EQ(Records(Installer),
            (L{u"dir;Mysamples", u"file;Mysamples\\x.txt;T", u"dir;Mysamples\\Empty"}));
  EXPECT_TRUE(fs::is_directory(Target / "Mysamples" / "Empty"));
}

TEST_F(ExtractionTest, UninstallerIsNeitherOfferedNorRecorded) {
  int offered = 0;
  Installer.OnFile = [&](TObject*, const std::u16string&, bool&, const std::u16string&) {
    ++offered;
  };
  Installer.ExtractArchive(u"UNINSTALL", u"", 0, false);
  EXPECT_EQ(Read(Target / "VxUninstall.exe"), "MZ uninstaller");
  EXPECT_EQ(offered, 0);
  EXPECT_TRUE(Records(Installer).empty());
}

TEST_F(ExtractionTest, TargetsResolveAgainstInstallOrPersonalDirectory) {
  Install(u"NET");
  EXPECT_EQ(Read(Target / "Net" / "readme.txt"), "net sample");
  EXPECT_EQ(Records(Installer).front(), u"dir;Net");
  TLaInstallComponent* net = Installer.FindComponent(u"NET");
  net->UsePersonalDirectory = true;
  Install(u"NET");
  EXPECT_EQ(Read(Dir / "Personal" / "Net" / "readme.txt"), "net sample");
}

TEST_F(ExtractionTest, RootWithMissingParentIsMadeAndRecordedOutermostFirst) {
  Installer.CurrentComponent = Installer.FindComponent(u"NET");
  Installer.ExtractArchive(u"NET", u"Deep\\Er", 0, false);
  EXPECT_EQ(Records(Installer),
            (L{u"dir;Deep", u"dir;Deep\\Er", u"file;Deep\\Er\\readme.txt;T", u"dir;Deep\\Er\\Forms",
               u"file;Deep\\Er\\Forms\\Form1.vxp;T"}));
  EXPECT_TRUE(fs::exists(Target / "Deep" / "Er" / "readme.txt"));
}

// Only what the reader writes is recorded: an existing file that the overwrite mode or its
// read-only mark keeps was not written by the setup, and the uninstaller must not delete it.
TEST_F(ExtractionTest, FilesKeptInPlaceAreNotRecorded) {
  struct Row {
    const char* Name;
    uint8_t Mode;
    bool ReadOnly;
    bool Future;  // the existing file is newer than the entry
    bool Written;
  };
  const Row rows[] = {
      {"replace always", 0, false, false, true},
      {"read-only", 0, true, false, false},
      {"never replace", 1, false, false, false},
      {"replace when newer, file is newer", 2, false, true, false},
      {"replace when newer, file is older", 2, false, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    fs::remove_all(Target);
    fs::create_directories(Target / "Net");
    const fs::path existing = Target / "Net" / "readme.txt";
    { std::ofstream(existing) << "mine"; }
    fs::last_write_time(existing,
                        row.Future
                            ? fs::file_time_type::clock::now() + std::chrono::hours(24 * 365)
                            : fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 30));
    if (row.ReadOnly) fs::permissions(existing, fs::perms::owner_write, fs::perm_options::remove);
    TInstaller installer;
    installer.SetInstallDirectory(Target.u16string());
    TLaInstallComponent* net = installer.FindComponent(u"NET");
    net->OverwriteMode = row.Mode;
    installer.InstallComponent(*net);
    L expected;
    if (row.Written) expected.push_back(u"file;Net\\readme.txt;T");
    expected.insert(expected.end(), {u"dir;Net\\Forms", u"file;Net\\Forms\\Form1.vxp;T"});
    EXPECT_EQ(Records(installer), expected);
    EXPECT_EQ(Read(existing), row.Written ? "net sample" : "mine");
    fs::permissions(existing, fs::perms::owner_write, fs::perm_options::add);
  }
}

// Without a progress handler the window's messages are pumped instead; that must not take
// back an abort asked for during the first entry.
TEST_F(ExtractionTest, AbortDuringTheFirstEntryStaysSet) {
  int offered = 0;
  Installer.OnFile = [&](TObject*, const std::u16string&, bool&, const std::u16string&) {
    if (++offered == 1) Installer.Aborted = true;
  };
  Install(u"APPLICATION");
  EXPECT_EQ(offered, 1);
  EXPECT_TRUE(Installer.Aborted);
  EXPECT_TRUE(Records(Installer).empty()) << "nothing written, nothing recorded";
  EXPECT_FALSE(fs::exists(Target / "Vexilon.exe"));
  EXPECT_FALSE(fs::exists(Target / "New"));
  // A progress handler that answers "go on" does not clear it either.
  Installer.OnProgress = [](TObject*, int, bool& abort) { abort = false; };
  Install(u"NET");
  EXPECT_TRUE(Installer.Aborted);
  EXPECT_FALSE(fs::exists(Target / "Net" / "readme.txt"));
}

TEST_F(ExtractionTest, NestedArchiveThatFailsIsDeleted) {
  Installer.CurrentComponent = Installer.FindComponent(u"NET");
  {
    Payload broken(u"payload_none");
    EXPECT_THROW(Installer.ExtractArchive(u"BROKEN", u"", 0, false), Exception);
  }
  EXPECT_FALSE(fs::exists(Target / "Data" / "Extra.zip"));
  EXPECT_FALSE(fs::exists(Target / "b.txt"));
  EXPECT_EQ(Records(Installer), (L{u"dir;Data"})) << "the directory made for it stays";
}

// Once the password is accepted, bad data is damage: the run fails naming the entry instead
// of asking again or skipping the file and reporting success without it.
TEST_F(ExtractionTest, DamagedEntryUnderTheRightPasswordFailsTheRun) {
  Installer.CurrentComponent = Installer.FindComponent(u"NET");
  int asked = 0;
  Installer.OnPasswordRequest = [&](std::u16string& password) {
    ++asked;
    password = u"secret";
    return true;
  };
  Payload damaged(u"payload_none");
  try {
    Installer.ExtractArchive(u"DAMAGEDAES", u"", 0, false);
    ADD_FAILURE() << "a damaged entry was accepted";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"\"dir/sub/data.bin\""), std::u16string::npos)
        << ToUtf8(e.Message());
    EXPECT_NE(e.Message().find(u"is damaged"), std::u16string::npos) << ToUtf8(e.Message());
  }
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(fs::exists(Target / "dir" / "sub" / "data.bin"));
}

// Someone who may write below the target (a documents folder) but not elsewhere can plant a
// link there; the setup runs elevated and never writes through it.
TEST_F(ExtractionTest, LinksBelowTheTargetAreNotWrittenThrough) {
  const fs::path elsewhere = Dir / "Elsewhere";
  fs::create_directories(elsewhere);
  const test::TDirectoryLink link((Target / "Net").u16string(), elsewhere.u16string());
  ASSERT_TRUE(link.Made());
  try {
    Install(u"NET");
    ADD_FAILURE() << "wrote through the link";
  } catch (const EInOutError& e) {
    EXPECT_NE(e.Message().find(u"\"" + (Target / "Net").u16string() + u"\""), std::u16string::npos)
        << ToUtf8(e.Message());
  }
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_TRUE(Records(Installer).empty());
}

// Each directory level is looked at once per archive, not once per file: a link planted in
// a directory that was there before the run is still refused where the archive first
// reaches it, after other entries of the same archive were written.
TEST_F(ExtractionTest, ALinkDeeperInAnExistingDirectoryIsRefused) {
  const fs::path elsewhere = Dir / "Elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directories(Target / "New");
  const test::TDirectoryLink link((Target / "New" / "Dir").u16string(), elsewhere.u16string());
  ASSERT_TRUE(link.Made());
  try {
    Install(u"APPLICATION");
    ADD_FAILURE() << "wrote through the link";
  } catch (const EInOutError& e) {
    EXPECT_NE(e.Message().find(u"\"" + (Target / "New" / "Dir").u16string() + u"\""),
              std::u16string::npos)
        << ToUtf8(e.Message());
  }
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_EQ(Records(Installer), (L{u"file;Vexilon.exe;T"})) << "the entry before it is in place";
}

// Without a progress handler the installer looks at the window's messages by time, not after
// every entry; an Escape still stops the run: one pressed before an archive before its
// first entry, one pressed during it by the archive's end at the latest.
TEST_F(ExtractionTest, EscapeStopsTheRunWithoutAProgressHandler) {
  for (const bool duringFirstEntry : {false, true}) {
    SCOPED_TRACE(duringFirstEntry ? "pressed during the first entry" : "pressed before");
    fs::remove_all(Target);
    fs::create_directories(Target);
    TInstaller installer;
    installer.SetInstallDirectory(Target.u16string());
    installer.ProgressTotal = 301;
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue
    const auto press = [] { PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 1); };
    int offered = 0;
    installer.OnFile = [&](TObject*, const std::u16string&, bool&, const std::u16string&) {
      if (++offered == 1 && duringFirstEntry) press();
    };
    if (!duringFirstEntry) press();
    installer.InstallComponent(*installer.FindComponent(u"APPLICATION"));
    EXPECT_TRUE(installer.Aborted);
    if (!duringFirstEntry) {
      EXPECT_EQ(offered, 0);
      EXPECT_TRUE(Records(installer).empty());
    }
    installer.InstallComponent(*installer.FindComponent(u"NET"));
    EXPECT_FALSE(fs::exists(Target / "Net" / "readme.txt")) << "a later archive went on";
    // Nothing of the key is left for the next test.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
}

// A nested archive is opened again by name after it was written; it is expanded only when
// it still holds exactly what its entry held.
TEST(StreamHoldsEntry, SizeAndChecksumMustMatch) {
  Payload payload(u"payload_full");
  std::unique_ptr<TStream> archive = TLaInstaller::OpenArchive(u"APPLICATION");
  TLaZipReader reader;
  reader.Open(*archive, u"APPLICATION");
  const TLaZipEntry& entry = reader.Entries()[3];
  ASSERT_EQ(entry.FileName, u"Data/Extra.zip");
  TMemoryStream data;
  reader.UnZipToStream(3, data);
  EXPECT_TRUE(StreamHoldsEntry(data, entry));
  EXPECT_EQ(data.Position(), 0);
  data.Memory()[10] ^= 1;
  EXPECT_FALSE(StreamHoldsEntry(data, entry)) << "one bit changed";
  data.Memory()[10] ^= 1;
  data.SetSize(data.Size() + 1);
  EXPECT_FALSE(StreamHoldsEntry(data, entry)) << "one byte more";
}

TEST(IsBelowDirectory, StrictlyBelowWithoutRegardToCase) {
  EXPECT_TRUE(IsBelowDirectory(u"C:\\T\\a", u"C:\\T"));
  EXPECT_TRUE(IsBelowDirectory(u"c:\\t\\a\\b", u"C:\\T\\"));
  EXPECT_FALSE(IsBelowDirectory(u"C:\\T", u"C:\\T"));
  EXPECT_FALSE(IsBelowDirectory(u"C:\\Tx\\a", u"C:\\T"));
  EXPECT_FALSE(IsBelowDirectory(u"C:\\a", u""));
}

TEST_F(ExtractionTest, ProgressCombinesArchivesAndAborts) {
  std::vector<int> percents;
  Installer.ProgressBase = 100;
  Installer.OnProgress = [&](TObject*, int percent, bool& abort) {
    percents.push_back(percent);
    EXPECT_FALSE(abort);
  };
  Install(u"MYSAMPLES");
  ASSERT_FALSE(percents.empty());
  EXPECT_EQ(percents.front(), 100 * 100 / 301);
  EXPECT_EQ(percents.back(), 200 * 100 / 301);
  EXPECT_EQ(Installer.ProgressBase, 200);

  // The abort flag set during the first entry skips the rest of the archive.
  Installer.OnProgress = nullptr;
  Installer.OnFile = [&](TObject*, const std::u16string&, bool&, const std::u16string&) {
    Installer.Aborted = true;
  };
  Install(u"APPLICATION");
  EXPECT_FALSE(fs::exists(Target / "Vexilon.exe"));
  EXPECT_FALSE(fs::exists(Target / "New" / "Dir" / "a.txt"));
}

TEST_F(ExtractionTest, EncryptedEntriesNeedThePassword) {
  Install(u"SECRET");  // no password dialog yet: the default answer cancels
  EXPECT_FALSE(fs::exists(Target / "Secret" / "hello.txt"));
  // Cancelled once, the archive's other encrypted entries are skipped without asking; the
  // next archive asks again.
  int cancelled = 0;
  Installer.OnPasswordRequest = [&](std::u16string&) {
    ++cancelled;
    return false;
  };
  Install(u"SECRET");
  EXPECT_EQ(cancelled, 1);
  Install(u"SECRET");
  EXPECT_EQ(cancelled, 2);
  EXPECT_FALSE(fs::exists(Target / "Secret" / "dir" / "sub" / "data.bin"));
  int asked = 0;
  Installer.OnPasswordRequest = [&](std::u16string& password) {
    ++asked;
    password = u"secret";
    return true;
  };
  Install(u"SECRET");
  EXPECT_EQ(asked, 1) << "the password is kept for the following entries";
  EXPECT_EQ(fs::file_size(Target / "Secret" / "dir" / "sub" / "data.bin"), 70000u);
  EXPECT_TRUE(fs::exists(Target / "Secret" / "hello.txt"));
}

// A copy of the package payload with resources replaced or added, loaded as the payload.
class TEditedPayload {
 public:
  TEditedPayload(const fs::path& Dir,
                 const std::vector<std::pair<std::u16string, std::string>>& Resources) {
    static int count = 0;
    Path_ = Dir / ("payload_" + std::to_string(++count) + ".dll");
    fs::copy_file(PayloadPath(u"payload_package"), Path_, fs::copy_options::overwrite_existing);
    HANDLE update = BeginUpdateResourceW(Path_.wstring().c_str(), FALSE);
    EXPECT_NE(update, nullptr) << GetLastError();
    for (const auto& [name, bytes] : Resources) {
      EXPECT_TRUE(UpdateResourceW(update, L"VEXILON", AsWide(name), 0,
                                  const_cast<char*>(bytes.data()),
                                  static_cast<DWORD>(bytes.size())))
          << GetLastError();
    }
    EXPECT_TRUE(EndUpdateResourceW(update, FALSE)) << GetLastError();
    Module_ = std::make_unique<Payload>(Path_);
  }

 private:
  fs::path Path_;
  std::unique_ptr<Payload> Module_;
};

std::string InfoNamed(const std::string& Name) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<package packagename=\"" + Name +
         "\" created=\"2008\"/>";
}

class PackageTest : public test::TempDirTest {
 protected:
  PackageTest() : TempDirTest("vx-package-") {}
  void SetUp() override {
    TempDirTest::SetUp();
    Target = Dir / "Target";
    fs::create_directories(Target);
  }
  fs::path Target;
};

// The package's name comes from whoever built the package; the setup runs elevated. Whatever
// it says, the package lands in one folder below the target.
TEST_F(PackageTest, HostileNamesStayBelowTheTarget) {
  struct Row {
    const char* Name;
    const char16_t* Directory;
  };
  const Row rows[] = {
      {"Demo", u"Demo"},
      {"..\\..\\Windows", u"Windows"},
      {"..\\..\\..\\..\\..\\..\\..\\..\\x", u"x"},
      {"C:\\x", u"C_x"},
      {"CON", u"CON_"},
      {"a/b", u"a_b"},
      {"", kPackageFallbackDirectory},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    fs::remove_all(Target);
    fs::create_directories(Target);
    TEditedPayload payload(Dir, {{u"INFO", InfoNamed(row.Name)}});
    TInstaller installer;
    EXPECT_TRUE(installer.PackageMode);
    EXPECT_EQ(installer.PackageName, row.Directory);
    EXPECT_EQ(installer.PackageCreated, 0) << "a year alone is no date";
    installer.SetInstallDirectory(Target.u16string());
    installer.InstallComponent(*installer.FindComponent(u"PACKAGE"));
    const fs::path folder = Target / std::u16string(row.Directory);
    EXPECT_TRUE(fs::exists(folder / "First.vxp"));
    EXPECT_EQ(installer.PackageFile, (folder / "Sub" / "Second.VXP").u16string());
    // Everything written is below the package's own folder.
    for (const auto& entry : fs::recursive_directory_iterator(Target))
      EXPECT_TRUE(entry.path() == folder ||
                  IsBelowDirectory(entry.path().u16string(), folder.u16string()))
          << entry.path().string();
  }
}

TEST_F(PackageTest, SamplePacksMakeAFullSetupThatKeepsThePackageFolder) {
  std::string archive;
  {
    Payload original(u"payload_package");
    std::unique_ptr<TStream> stream = TLaInstaller::OpenArchive(u"UNINSTALL");
    archive.resize(static_cast<size_t>(stream->Size()));
    stream->ReadBuffer(archive.data(), stream->Size());
  }
  TEditedPayload payload(Dir, {{u"TUTORIAL", archive}});
  TInstaller installer;
  EXPECT_FALSE(installer.PackageMode);
  EXPECT_EQ(installer.SampleComponentCount(), 1);
  EXPECT_EQ(installer.FindComponent(u"PACKAGE")->Directory, u"Demo Package");
  EXPECT_EQ(installer.PackageDescription, u"Menus and dialogs of Demo") << "read all the same";
}

TEST_F(PackageTest, BrokenDescriptionCannotBuildAnInstaller) {
  TEditedPayload payload(Dir, {{u"INFO", "<package packagename=\"Demo\">"}});
  EXPECT_THROW(TInstaller(), EXmlException);
}

// Sees each call of the project-file hook, and whether the file was there yet.
class TWatchingInstaller : public TInstaller {
 public:
  struct Call {
    std::u16string FileName;
    bool Taken;
    bool Existed;
    bool operator==(const Call&) const = default;
  };
  void ExtractingFile(const std::u16string& FileName) override {
    TInstaller::ExtractingFile(FileName);
    Calls.push_back({FileName, PackageFile == FileName, fs::exists(fs::path(FileName))});
  }
  std::vector<Call> Calls;
};

TEST_F(PackageTest, ProjectFileIsTakenBeforeItIsWrittenAndTheLastOneWins) {
  Payload payload(u"payload_package");
  TWatchingInstaller installer;
  installer.SetInstallDirectory(Target.u16string());
  installer.InstallComponent(*installer.FindComponent(u"PACKAGE"));
  const std::u16string folder = Target.u16string() + u"\\Demo Package\\";
  using Call = TWatchingInstaller::Call;
  EXPECT_EQ(installer.Calls, (std::vector<Call>{{folder + u"First.vxp", true, false},
                                                {folder + u"Notes.vxp.txt", false, false},
                                                {folder + u"Sub\\Second.VXP", true, false}}));
  EXPECT_EQ(installer.PackageFile, folder + u"Sub\\Second.VXP");
  EXPECT_TRUE(fs::exists(Target / "Demo Package" / "Sub" / "Second.VXP"));
}

// A project file that is not written is not the one the tool is asked to open.
TEST_F(PackageTest, EncryptedProjectFileCountsOnlyWhenWritten) {
  struct Row {
    const char* Name;
    bool Password;
    const char16_t* PackageFile;
  };
  const Row rows[] = {
      {"password cancelled", false, u"First.vxp"},
      {"password given", true, u"Second.vxp"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    fs::remove_all(Target);
    fs::create_directories(Target);
    Payload payload(u"payload_package");
    TInstaller installer;
    installer.SetInstallDirectory(Target.u16string());
    installer.OnPasswordRequest = [&](std::u16string& password) {
      password = u"secret";
      return row.Password;
    };
    installer.CurrentComponent = installer.FindComponent(u"PACKAGE");
    {
      Payload secret(u"payload_none");
      installer.ExtractArchive(u"PACKAGE", u"Demo Package", 0, false);
    }
    const fs::path folder = Target / "Demo Package";
    EXPECT_EQ(fs::exists(folder / "Second.vxp"), row.Password);
    EXPECT_EQ(installer.PackageFile, (folder / std::u16string(row.PackageFile)).u16string());
  }
}

TEST_F(ExtractionTest, PackageProjectFileIsCaptured) {
  Install(u"PACKAGE");
  EXPECT_EQ(Installer.PackageFile, Target.u16string() + u"\\Forms\\Form1.vxp");
  Installer.PackageFile.clear();
  Install(u"NET");
  EXPECT_EQ(Installer.PackageFile, u"") << "only the PACKAGE archive names the project";
}

TEST_F(ExtractionTest, SamplesGoBelowTheDocumentsFolder) {
  Installer.SamplesToPersonalDirectory = true;
  Installer.ProgramFolder =
      u"VexilonTest-" + FromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
  const fs::path folder = fs::path(SpecialFolder(sfPersonal)) / Installer.ProgramFolder;
  fs::remove_all(folder);
  Install(u"NET");
  Install(u"README");
  EXPECT_TRUE(fs::exists(folder / "Net" / "readme.txt"));
  EXPECT_TRUE(fs::exists(folder / "Readme.html")) << "a sample without a directory";
  Install(u"APPLICATION");
  EXPECT_TRUE(fs::exists(Target / "Vexilon.exe")) << "hidden components stay in place";
  fs::remove_all(folder);
}

TEST_F(ExtractionTest, MissingOrUnselectedComponentsAreLeftAlone) {
  TLaVisibleComponent missing(u"NOPE", u"Nope");
  EXPECT_EQ(missing.Size, 0);
  Installer.InstallComponent(missing);
  Installer.FindComponent(u"NET")->Selected = false;
  Install(u"NET");
  EXPECT_EQ(Installer.CurrentComponent, nullptr);
  EXPECT_FALSE(fs::exists(Target / "Net"));
}

// ---------------------------------------------------------------------------------------
// The run's frame: the uninstall log around Execute.

// An installer whose run records one directory and then does what it is told.
class TScriptedInstaller : public TLaInstaller {
 public:
  std::u16string GetProductName() const override { return u"Vexilon 2008"; }
  std::u16string GetUninstallLogName() const override { return u"VxUninstall.dat"; }
  void ExtractingFile(const std::u16string&) override {}
  void Execute() override {
    UninstallLog().AddDirectory(InstallDirectory + u"\\Made");
    if (!Failure.empty()) throw EInOutError(Failure);
  }
  std::u16string Failure;
};

class InstallFrameTest : public test::TempDirTest {
 protected:
  InstallFrameTest() : TempDirTest("vx-install-") {}
};

TEST_F(InstallFrameTest, TheLogIsSavedWhetherTheRunEndsOrFails) {
  struct TCase {
    const char* What;
    std::u16string Failure;
  };
  for (const TCase& c : {TCase{"ends", u""}, TCase{"fails", u"The disk is full"}}) {
    SCOPED_TRACE(c.What);
    fs::remove_all(Dir / "App");
    fs::create_directories(Dir / "App");
    Put("App/VxUninstall.dat", "dir;C:\\Earlier\r\n");
    TScriptedInstaller installer;
    installer.SetInstallDirectory(PathOf("App"));
    installer.Failure = c.Failure;
    installer.Aborted = true;
    try {
      installer.Install();
      EXPECT_TRUE(c.Failure.empty());
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Message(), c.Failure);  // the run's own error
    }
    EXPECT_FALSE(installer.Aborted);
    const std::string log = Get("App/VxUninstall.dat");
    EXPECT_NE(log.find("C:\\Earlier"), std::string::npos) << log;
    EXPECT_NE(log.find("Made"), std::string::npos) << log;
  }
}

TEST_F(InstallFrameTest, ALogThatCannotBeSavedDoesNotHideTheRunsError) {
  // A directory where the log would go: it cannot be written.
  fs::create_directories(Dir / "App" / "VxUninstall.dat");
  TScriptedInstaller installer;
  installer.SetInstallDirectory(PathOf("App"));
  installer.Failure = u"Cannot create file";
  try {
    installer.Install();
    ADD_FAILURE();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), u"Cannot create file");
  }
  installer.Failure.clear();
  EXPECT_THROW(installer.Install(), Exception);  // with no error of the run, saving's shows
}

// ---------------------------------------------------------------------------------------
// The product's own keys and the uninstall entry, on the prefix's HKEY_LOCAL_MACHINE.

class InstallRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  void Clear() {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    registry.DeleteKey(u"\\Software\\Vexilon");
    registry.DeleteKey(u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + Key);
  }
  // The value Name of Key, or "<none>".
  static std::u16string Value(const std::u16string& Key, const std::u16string& Name) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(Key) || !registry.ValueExists(Name)) return u"<none>";
    return registry.ReadString(Name);
  }
  test::TFixedKeysLock Lock_;
  Payload Module_{u"payload_full"};
  const std::u16string Key = u"Vexilon Records Test";
};

TEST_F(InstallRecordsTest, EveryRunAddsASetupKeyRecordedInTheLog) {
  struct TCase {
    std::u16string Personal;
    std::u16string Written;  // "PersonalDir"
  };
  const TCase cases[] = {
      {u"C:\\Users\\Ann\\Documents\\Vexilon", u"C:\\Users\\Ann\\Documents\\Vexilon"},
      {u"", u"<none>"},                  // none of its own
      {u"C:\\Vexilon", u"<none>"},       // the installation directory itself
      {u"c:\\vexilon", u"c:\\vexilon"},  // compared case-sensitively, as it is written
  };
  int expected = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Personal));
    TInstaller installer;
    installer.InstallDirectory = u"C:\\Vexilon";
    installer.PersonalDirectory = c.Personal;
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_EQ(installer.WriteSetupKey(registry), ++expected);
    const std::u16string key = u"\\Software\\Vexilon\\Setup" + IntToStr(expected);
    EXPECT_EQ(Value(key, u"Version"), u"2");
    EXPECT_EQ(Value(key, u"InstallDir"), u"C:\\Vexilon");
    EXPECT_EQ(Value(key, u"PersonalDir"), c.Written);
    L records{u"regkey;HKEY_LOCAL_MACHINE;" + key.substr(0)};
    if (expected == 1)
      records.insert(records.begin(), u"regkey;HKEY_LOCAL_MACHINE;\\Software\\Vexilon");
    const std::u16string path = key.substr(1);
    records.push_back(u"regvalue;HKEY_LOCAL_MACHINE;" + path + u";Version;");
    records.push_back(u"regvalue;HKEY_LOCAL_MACHINE;" + path + u";InstallDir;");
    if (c.Written != u"<none>")
      records.push_back(u"regvalue;HKEY_LOCAL_MACHINE;" + path + u";PersonalDir;");
    EXPECT_EQ(Records(installer), records);
  }
}

TEST_F(InstallRecordsTest, TheUninstallEntryNamesTheQuotedUninstaller) {
  for (const std::u16string dir :
       {u"D:\\My Tools\\Vexilon 2008", u"D:\\My Tools\\Vexilon 2008\\"}) {
    TInstaller installer;
    installer.InstallDirectory = dir;
    installer.ProductKey = Key;
    installer.ProgramFolder = u"Vexilon 2008";
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(installer.WriteUninstallEntry(registry));
    const std::u16string key = installer.GetUninstallKey();
    EXPECT_EQ(key, u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + Key);
    EXPECT_EQ(Value(key, u"DisplayName"), Key);
    EXPECT_EQ(Value(key, u"UninstallString"), u"\"D:\\My Tools\\Vexilon 2008\\VxUninstall.exe\"");
    EXPECT_EQ(Value(key, u"InstallFolder"), u"Vexilon 2008");
    EXPECT_TRUE(Records(installer).empty());  // the uninstaller removes its entry itself
  }
}

}  // namespace
}  // namespace vx
