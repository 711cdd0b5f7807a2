#include <gtest/gtest.h>

#include "engine/LaUninstallFile.h"
#include "win/WinRegistry.h"

namespace vx {
namespace {

// A scratch key of the private Wine prefix's HKCU, removed afterwards.
class UninstallRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Registry.DeleteKey(Base);
    ASSERT_TRUE(Registry.OpenKey(Base, true));
    Registry.WriteString(u"Same", u"data");
    Registry.CloseKey();
  }
  void TearDown() override {
    Registry.CloseKey();
    Registry.DeleteKey(Base);
  }
  const std::u16string Base = u"\\Software\\VexilonTest\\UninstallLog";
  TRegistry Registry;
  TLaUninstallFile Log;
};

TEST_F(UninstallRegistryTest, KeysRecordedOnlyWhenNew) {
  Log.AddNewKey(Registry, Base);
  EXPECT_EQ(Log.Lines().Count(), 0);
  Log.AddNewKey(Registry, Base + u"\\Fresh");
  ASSERT_EQ(Log.Lines().Count(), 1);
  EXPECT_EQ(Log.Lines().Strings(0),
            u"regkey;HKEY_CURRENT_USER;\\Software\\VexilonTest\\UninstallLog\\Fresh");
}

TEST_F(UninstallRegistryTest, ValuesRecordedOnlyWhenChanged) {
  ASSERT_TRUE(Registry.OpenKey(Base, false));
  Registry.WriteString(u"Old", u"before");
  Log.AddChangedValue(Registry, u"Same", u"data");
  Log.AddChangedValue(Registry, u"New", u"x");
  Log.AddChangedValue(Registry, u"Old", u"after");
  ASSERT_EQ(Log.Lines().Count(), 2);
  EXPECT_EQ(Log.Lines().Strings(0),
            u"regvalue;HKEY_CURRENT_USER;Software\\VexilonTest\\UninstallLog;New;");
  EXPECT_EQ(Log.Lines().Strings(1),
            u"regvalue;HKEY_CURRENT_USER;Software\\VexilonTest\\UninstallLog;Old;before");
  Registry.SetRootKey(HKEY_LOCAL_MACHINE);
  Log.AddKey(Registry, u"Software\\X");
  EXPECT_EQ(Log.Lines().Strings(2), u"regkey;HKEY_LOCAL_MACHINE;Software\\X");
}

}  // namespace
}  // namespace vx
