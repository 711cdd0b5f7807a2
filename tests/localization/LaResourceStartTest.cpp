// Start language: this program runs in a German user locale (LC_ALL=de_DE.UTF-8 makes Wine's
// user default locale 0x0407), so the extraction at start switches to the German satellite.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/TempDirTest.h"
#include "localization/LaResource.h"
#include "res/LaStrings.h"
#include "rtl/ResString.h"

namespace vx {
namespace {

class LaResourceStart : public test::TempDirTest {
 protected:
  LaResourceStart() : TempDirTest("vxstart-") {}
};

TEST_F(LaResourceStart, FollowsTheUserDefaultLocale) {
  ASSERT_EQ(GetUserDefaultLCID(), 0x0407u);
  Put("setup.exe", "stand-in");
  SetResourceModuleFileName(PathOf("setup.exe"));
  DetectStartLanguage();  // nothing on disk yet
  EXPECT_FALSE(IsLanguageFileLoaded());

  EXPECT_EQ(ExtractLanguageFiles(xfSkipUnchanged | xfDeleteAtExit, u"LANGUAGEDLL"),
            static_cast<int>(GetCarriedLanguages().size()));
  EXPECT_EQ(GetCurrentLanguage(), u"DEU");
  EXPECT_EQ(LoadResString(res::SWizardNext), u"&Weiter");
  EXPECT_EQ(GetSwitchFlags(), 0);
  ReleaseLanguageFiles();
  EXPECT_FALSE(IsLanguageFileLoaded());
  EXPECT_FALSE(FileExists(PathOf("setup.DEU")));
}

}  // namespace
}  // namespace vx
