#include "rtl/ResString.h"

#include <gtest/gtest.h>

#include "res/LaStrings.h"
#include "rtl/Exception.h"

namespace vx {
namespace {

TEST(ResString, BuiltinEnglish) {
  EXPECT_EQ(LoadResString(res::SWizardBack), u"&Back");
  EXPECT_EQ(BuiltinResString(res::SWizardNext), u"&Next");
  EXPECT_EQ(BuiltinResString(64999), u"");
}

TEST(ResString, UnknownIdRaises) {
  try {
    LoadResString(64999);
    FAIL() << "no exception";
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), u"Resource string 64999 not found");
  }
}

TEST(ResString, LoaderTakesPrecedenceAndFallsBack) {
  TResStringLoader previous = SetResStringLoader([](int id, std::u16string& text) {
    if (id != res::SWizardBack) return false;
    text = u"&Zur\u00FCck";
    return true;
  });
  EXPECT_EQ(LoadResString(res::SWizardBack), u"&Zur\u00FCck");
  EXPECT_EQ(LoadResString(res::SWizardNext), u"&Next") << "untranslated ids fall back";
  SetResStringLoader(previous);
  EXPECT_EQ(LoadResString(res::SWizardBack), u"&Back");
}

}  // namespace
}  // namespace vx
