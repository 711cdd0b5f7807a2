#include "win/WinResStrings.h"

#include <gtest/gtest.h>

#include "res/LaStrings.h"
#include "rtl/Exception.h"

namespace vx {
namespace {

// The test program links the generated string table, as the setup does.
TEST(WinResStrings, ModuleTableMatchesBuiltinEnglish) {
  for (int i = 0; i < kBuiltinStringCount; ++i) {
    std::u16string text;
    ASSERT_TRUE(LoadModuleString(GetModuleHandleW(nullptr), kBuiltinStrings[i].Id, text))
        << kBuiltinStrings[i].Id;
    EXPECT_EQ(text, kBuiltinStrings[i].Text);
  }
}

TEST(WinResStrings, MissingIdIsNotFound) {
  std::u16string text = u"unchanged";
  EXPECT_FALSE(LoadModuleString(GetModuleHandleW(nullptr), 64999, text));
  EXPECT_EQ(text, u"unchanged");
}

TEST(WinResStrings, LoaderServesLoadResString) {
  TResStringLoader previous = SetResStringLoader(ModuleStringLoader(GetModuleHandleW(nullptr)));
  EXPECT_EQ(LoadResString(res::SWizardFinish), u"&Finish");
  EXPECT_THROW(LoadResString(64999), EResNotFound);
  SetResStringLoader(previous);
}

}  // namespace
}  // namespace vx
