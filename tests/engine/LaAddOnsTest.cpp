#include "engine/LaAddOns.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineTestUtil.h"
#include "rtl/Exception.h"
#include "rtl/SysUtils.h"

namespace vx {
namespace {

using test::TCurrentDirScope;
using test::TTempDir;

std::u16string SystemDir() {
  wchar_t buffer[MAX_PATH];
  const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
  return FromWide(buffer, length);
}

std::u16string ExecutableDir() {
  wchar_t buffer[MAX_PATH * 2];
  const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 2);
  std::u16string exe = FromWide(buffer, length);
  return exe.substr(0, exe.rfind(u'\\'));
}

// An add-on whose answers the test chooses and whose installs it counts.
class TFakeAddOn : public TAddOn {
 public:
  TFakeAddOn(std::u16string FileName, bool Needs, bool Succeeds, int* Installs)
      : FileName_(std::move(FileName)), Needs_(Needs), Succeeds_(Succeeds), Installs_(Installs) {}
  std::u16string GetName() const override { return u"Fake"; }
  std::u16string GetFileName() const override { return FileName_; }
  bool NeedsInstall() const override { return Needs_; }
  bool Install() override {
    ++*Installs_;
    return Succeeds_;
  }

 private:
  std::u16string FileName_;
  bool Needs_, Succeeds_;
  int* Installs_;
};

class TFakeDll : public TDllAddOn {
 public:
  explicit TFakeDll(std::u16string FileName) : FileName_(std::move(FileName)) {}
  std::u16string GetName() const override { return u"Fake DLL"; }
  std::u16string GetFileName() const override { return FileName_; }

 private:
  std::u16string FileName_;
};

TEST(SSLAddOn, NameFileAndNoInstall) {
  TSSLAddOn ssl;
  EXPECT_EQ(ssl.GetName(), u"SSL library");
  EXPECT_EQ(ssl.GetFileName(), u"ssleay32.dll");
  EXPECT_FALSE(ssl.NeedsInstall());
  EXPECT_FALSE(ssl.Install());
}

TEST(AddOns, ProcessWideListHoldsTheSSLAddOnAndInstallsNothing) {
  TAddOns& list = AddOns();
  EXPECT_EQ(&list, &AddOns());
  ASSERT_EQ(list.Count(), 1);
  EXPECT_NE(dynamic_cast<TSSLAddOn*>(list.Items(0)), nullptr);
  EXPECT_FALSE(list.Items(0)->NeedsInstall());
  EXPECT_TRUE(list.InstallAll());
}

// InstallAll calls Install of exactly those that need it, also after a failure, and
// answers the AND of their results.
TEST(AddOns, InstallAllAndsTheResultsOfThoseThatNeedIt) {
  struct TBehaviour {
    bool Needs, Succeeds;
  };
  struct TCase {
    const char* Label;
    std::vector<TBehaviour> AddOns;
    bool Result;
    std::vector<int> Installs;
  };
  const std::vector<TCase> cases = {
      {"empty list", {}, true, {}},
      {"none needs it", {{false, false}, {false, false}}, true, {0, 0}},
      {"all succeed", {{true, true}, {false, false}, {true, true}}, true, {1, 0, 1}},
      {"first fails, second still runs", {{true, false}, {true, true}}, false, {1, 1}},
      {"last fails", {{true, true}, {true, false}}, false, {1, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    std::vector<int> installs(c.AddOns.size(), 0);
    TAddOns list;
    for (size_t i = 0; i < c.AddOns.size(); ++i)
      list.Add(std::make_unique<TFakeAddOn>(u"x.dll", c.AddOns[i].Needs, c.AddOns[i].Succeeds,
                                            &installs[i]));
    EXPECT_EQ(list.InstallAll(), c.Result);
    EXPECT_EQ(installs, c.Installs);
  }
}

TEST(AddOns, AddRejectsNil) {
  TAddOns list;
  EXPECT_THROW(list.Add(nullptr), EInvalidOperation);
  EXPECT_EQ(list.Count(), 0);
}

TEST(AddOns, DirectoryDefaultsToTheExecutablesDirectory) {
  TAddOns list;
  EXPECT_EQ(list.GetDirectory(), ExecutableDir());
  list.Directory = u"C:\\Apps\\Vexilon";
  EXPECT_EQ(list.GetDirectory(), u"C:\\Apps\\Vexilon");
}

TEST(AddOns, FullNameJoinsRelativeNamesToTheListsDirectory) {
  int installs = 0;
  TAddOns list;
  list.Directory = u"C:\\Apps\\Vexilon";
  const std::vector<std::pair<std::u16string, std::u16string>> cases = {
      {u"ssleay32.dll", u"C:\\Apps\\Vexilon\\ssleay32.dll"},
      {u"lib\\x.dll", u"C:\\Apps\\Vexilon\\lib\\x.dll"},
      {u"D:\\Other\\x.dll", u"D:\\Other\\x.dll"},
      {u"\\\\server\\share\\x.dll", u"\\\\server\\share\\x.dll"},
      {u"\\Root\\x.dll", u"\\Root\\x.dll"},
  };
  for (const auto& [file, full] : cases) {
    const int index = list.Add(std::make_unique<TFakeAddOn>(file, false, false, &installs));
    EXPECT_EQ(list.Items(index)->GetFullName(), full);
  }
  // An add-on in no list is looked for where the process-wide list looks.
  TFakeAddOn loose(u"y.dll", false, false, &installs);
  EXPECT_EQ(loose.GetFullName(), AddOns().GetDirectory() + u"\\y.dll");
}

TEST(AddOns, ExistsAndIsInstalledWhenTheFileIsInTheDirectory) {
  TTempDir dir(u"addon-exists");
  dir.File(u"present.dat");
  dir.Dir(u"folder.dat");
  int installs = 0;
  TAddOns list;
  list.Directory = dir.Path();
  const std::vector<std::pair<std::u16string, bool>> cases = {
      {u"present.dat", true},
      {u"missing.dat", false},
      {u"folder.dat", false},  // a directory is no add-on file
      {dir.Path() + u"\\present.dat", true},
  };
  for (const auto& [file, exists] : cases) {
    SCOPED_TRACE(ToUtf8(file));
    TAddOn* addOn =
        list.Items(list.Add(std::make_unique<TFakeAddOn>(file, false, false, &installs)));
    EXPECT_EQ(addOn->Exists(), exists);
    EXPECT_EQ(addOn->IsInstalled(), exists);
  }
}

TEST(DllAddOn, SearchFindsWhatLoadingByNameWouldFind) {
  TTempDir dir(u"addon-search");
  dir.File(u"vxlocal.dll");
  const std::vector<std::pair<std::u16string, bool>> cases = {
      {u"kernel32.dll", true},  // system directory
      {u"KERNEL32.DLL", true},
      {u"kernel32", true},  // ".dll" implied, as for the loader
      {u"", true},
      {u"vx-no-such-library.dll", false},
      {u"vxlocal.dll", false},  // not current yet
  };
  for (const auto& [name, found] : cases)
    EXPECT_EQ(TDllAddOn::DllSearchFinds(name), found) << ToUtf8(name);
  TCurrentDirScope current(dir.Path());
  EXPECT_TRUE(TDllAddOn::DllSearchFinds(u"vxlocal.dll"));
}

// The file must be in the list's directory and the DLL search must find its name.
TEST(DllAddOn, ExistsNeedsTheFileAndTheSearch) {
  TTempDir dir(u"addon-dll");
  dir.File(u"vxlocal.dll");
  TAddOns inTemp;
  inTemp.Directory = dir.Path();
  TAddOns inSystem;
  inSystem.Directory = SystemDir();
  TDllAddOn* local =
      static_cast<TDllAddOn*>(inTemp.Items(inTemp.Add(std::make_unique<TFakeDll>(u"vxlocal.dll"))));
  TDllAddOn* kernelElsewhere = static_cast<TDllAddOn*>(
      inTemp.Items(inTemp.Add(std::make_unique<TFakeDll>(u"kernel32.dll"))));
  TDllAddOn* kernel = static_cast<TDllAddOn*>(
      inSystem.Items(inSystem.Add(std::make_unique<TFakeDll>(u"kernel32.dll"))));

  EXPECT_TRUE(kernel->Exists());
  EXPECT_FALSE(kernelElsewhere->Exists());  // found by the search, but not in the directory
  EXPECT_FALSE(local->Exists());            // in the directory, but the search misses it
  {
    TCurrentDirScope current(dir.Path());
    EXPECT_TRUE(local->Exists());
  }
  EXPECT_FALSE(local->Install());
}

}  // namespace
}  // namespace vx
