// A wizard wired by its form description: the form loader binds the wizard's page control,
// buttons and events, as the setup's forms have them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/controls/Button.h"
#include "ui/controls/Form.h"
#include "ui/controls/PageControl.h"
#include "ui/streams/FormLoader.h"
#include "ui/streams/FormResources.h"
#include "wizard/LaWizard.h"

namespace vx {

// The sample wizard form's stream, compiled by the form compiler at build time from
// tests/ui/data/TSampleWizardForm.vxf.
struct TBuiltinFormStream {
  std::u16string_view ClassName;
  std::vector<uint8_t> Data;
};
extern const std::vector<TBuiltinFormStream> kSampleWizardForms;

namespace test {

// A wizard form: pages, Back and Next, and the wizard's events counted.
class TSampleWizardForm : public TForm {
  VX_COMPONENT(TSampleWizardForm, TForm)

 public:
  void WizardNext(TObject*, int Page, int& NextPage) {
    if (Page == 0 && SkipSecond) NextPage = 2;
  }
  void WizardFinish(TObject*) { ++Finished; }
  bool SkipSecond = false;
  int Finished = 0;
};

VX_CLASS_INFO(TSampleWizardForm, {},
              {
                  prop::Method<&TSampleWizardForm::WizardNext>(u"WizardNext",
                                                               kTypeLaWizardNextEvent),
                  prop::Method<&TSampleWizardForm::WizardFinish>(u"WizardFinish", kTypeNotifyEvent),
              });

}  // namespace test

namespace {

class FormLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const TBuiltinFormStream& s : kSampleWizardForms) Sample.Add(s.ClassName, s.Data);
  }
  TMemoryFormResources Sample;
};

TEST_F(FormLoaderTest, WizardIsWiredAndRestartsOnItsFirstPage) {
  test::TSampleWizardForm form;
  InitInheritedComponent(form, Sample);
  auto& wizard = dynamic_cast<TLaWizard&>(*form.FindComponent(u"Wizard"));
  auto& pages = dynamic_cast<TPageControl&>(*form.FindComponent(u"Pages"));
  auto& back = dynamic_cast<TButton&>(*form.FindComponent(u"BackButton"));
  auto& next = dynamic_cast<TButton&>(*form.FindComponent(u"NextButton"));
  ASSERT_EQ(pages.PageCount(), 3);
  EXPECT_EQ(pages.ActivePageIndex(), 0);
  EXPECT_EQ(form.Text(), u"Sample - Welcome");
  EXPECT_FALSE(back.Enabled());
  EXPECT_TRUE(next.Default());
  // A form is hidden until it is shown: its page is not showing, so the focus is left alone.
  EXPECT_EQ(form.ActiveControl(), nullptr);
  form.SetVisible(true);
  wizard.Restart();
  EXPECT_EQ(form.ActiveControl(), form.FindComponent(u"AcceptBox"));

  form.SkipSecond = true;
  next.Click();  // OnNext bound to the form's handler skips the second page
  EXPECT_EQ(pages.ActivePageIndex(), 2);
  EXPECT_EQ(next.Text(), u"&Finish");
  EXPECT_FALSE(back.Enabled());  // woDisableBack on the last page
  next.Click();
  EXPECT_EQ(form.Finished, 1);

  form.DestroyComponent(&pages);
  EXPECT_EQ(wizard.PageControlRef(), nullptr);
  EXPECT_EQ(wizard.PageControl(), nullptr);
}

}  // namespace
}  // namespace vx
