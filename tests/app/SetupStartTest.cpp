// The start order: the system check before anything else, the language files written
// before the main window and removed after it, whatever the system's version number.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/SetupStart.h"
#include "common/TempDirTest.h"
#include "localization/LaResource.h"
#include "res/LaStrings.h"
#include "rtl/Exception.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class SetupStartTest : public test::TempDirTest {
 protected:
  SetupStartTest() : TempDirTest("vx-start-") {}
  void SetUp() override {
    TempDirTest::SetUp();
    Put("VexilonSetup.exe", "stand-in");
    SetResourceModuleFileName(PathOf("VexilonSetup.exe"));
  }
  void TearDown() override {
    SetResourceModuleFileName(u"");
    TempDirTest::TearDown();
  }
};

TEST_F(SetupStartTest, SystemCheckComesFirstAndTheLanguageFilesLiveAsLongAsTheWindow) {
  struct Case {
    const char* Name;
    bool NT;
    uint32_t Major, Minor;
    bool Runs;
  };
  const Case cases[] = {
      {"Windows 98", false, 4, 10, false},
      {"Windows NT 4.0", true, 4, 0, false},
      {"Windows 2000", true, 5, 0, true},
      {"a version no table names", true, 10, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::u16string> messages;
    std::vector<std::u16string> satellites;  // what the window found on disk
    bool window = false;
    TSetupStart start;
    start.WindowsVersion = [&] {
      TWindowsVersion v;
      v.NTFamily = c.NT;
      v.Major = c.Major;
      v.Minor = c.Minor;
      return v;
    };
    start.ShowInformation = [&](const std::u16string& Text) { messages.push_back(Text); };
    start.RunMainWindow = [&] {
      window = true;
      for (const std::u16string& code : GetCarriedLanguages()) {
        const std::u16string file =
            fs::path(GetSatelliteBaseName()).replace_extension(u"." + code).u16string();
        if (FileExists(file)) satellites.push_back(file);
      }
    };
    const int code = RunSetup(start);
    if (c.Runs) {
      EXPECT_EQ(code, 0);
      EXPECT_TRUE(window);
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(satellites.size(), GetCarriedLanguages().size());
      for (const std::u16string& file : satellites)
        EXPECT_FALSE(FileExists(file)) << ToUtf8(file) << " outlived the window";
    } else {
      EXPECT_EQ(code, 1);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], u"You need to have Windows 2000 or later to run Vexilon");
      EXPECT_FALSE(window);
      EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
    }
  }
}

// The satellite of the user's language loads but its forms cannot be read: the setup says
// so, in English, and shows its window in English instead of stopping before it.
TEST_F(SetupStartTest, ADamagedLanguageFileAtStartFallsBackToEnglish) {
  std::vector<std::u16string> messages;
  std::vector<bool> inEnglish;  // per attempt to make the window
  TSetupStart start;
  start.ShowInformation = [&](const std::u16string& Text) { messages.push_back(Text); };
  start.RunMainWindow = [&] {
    if (inEnglish.empty()) {
      // The first attempt finds the user's language (German here) and its forms broken.
      ASSERT_TRUE(SetNewLanguage(u"DEU", 0, u""));
      inEnglish.push_back(false);
      throw EReadError(u"Error reading MainForm.Caption: Invalid stream format");
    }
    inEnglish.push_back(!IsLanguageFileLoaded());
  };
  EXPECT_EQ(RunSetup(start), 0);
  EXPECT_EQ(inEnglish, (std::vector<bool>{false, true}));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].starts_with(u"The language file for ")) << ToUtf8(messages[0]);
  EXPECT_TRUE(messages[0].ends_with(u" is damaged. The setup continues in English."))
      << ToUtf8(messages[0]);

  // Any other failure, or one in English, is not a language file's: it goes on as it is.
  start.RunMainWindow = [] { throw EReadError(u"Stream read error"); };
  EXPECT_THROW(RunSetup(start), EReadError);
}

}  // namespace
}  // namespace vx
