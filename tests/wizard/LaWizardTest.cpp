#include "wizard/LaWizard.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "res/LaStrings.h"
#include "rtl/Exception.h"
#include "rtl/ResString.h"

namespace vx {
namespace {

// In-memory stand-ins for the widget toolkit, recording what the wizard did to them.
struct FakeButton : ILaWizardButton {
  std::u16string Caption;
  bool Enabled = true;
  bool Default = false;
  std::function<void()> OnClick;
  void SetCaption(const std::u16string& c) override { Caption = c; }
  void SetEnabled(bool e) override { Enabled = e; }
  void SetDefault(bool d) override { Default = d; }
  void SetOnClick(std::function<void()> f) override { OnClick = std::move(f); }
  void Click() {
    if (Enabled && OnClick) OnClick();
  }
};

struct FakePages : ILaWizardPageControl {
  explicit FakePages(int count) : Count(count) {}
  int Count;
  int Active = -1;
  std::vector<int> Focused;
  int PageCount() const override { return Count; }
  int ActivePageIndex() const override { return Active; }
  void SetActivePageIndex(int i) override { Active = (i >= 0 && i < Count) ? i : -1; }
  std::u16string PageCaption(int i) const override {
    return u"Page " + std::u16string(1, u'A' + i);
  }
  void FocusFirstControl(int i) override { Focused.push_back(i); }
};

struct FakeForm : ILaWizardForm {
  std::u16string Caption;
  bool IsDestroying = false;
  void SetCaption(const std::u16string& c) override { Caption = c; }
  bool Destroying() const override { return IsDestroying; }
};

class WizardTest : public ::testing::Test {
 protected:
  explicit WizardTest(int pages = 12) : Pages(pages) {}

  // Wires the wizard as the form description would, then finishes loading.
  void Load() {
    Wizard.SetPageControl(&Pages);
    Wizard.SetBackButton(&Back);
    Wizard.SetNextButton(&Next);
    Wizard.Loaded();
  }
  // Indexes the user sees, starting with the current one, over `clicks` presses of Next.
  std::vector<int> WalkForward(int clicks) {
    std::vector<int> seen{Pages.Active};
    for (int i = 0; i < clicks; ++i) {
      Next.Click();
      seen.push_back(Pages.Active);
    }
    return seen;
  }

  FakeForm Form;
  FakePages Pages;
  FakeButton Back, Next;
  TLaWizard Wizard{&Form};
};

TEST_F(WizardTest, DefaultsAfterConstruction) {
  TLaWizard w;
  EXPECT_EQ(w.BackText(), u"&Back");
  EXPECT_EQ(w.NextText(), u"&Next");
  EXPECT_EQ(w.FinishText(), u"&Finish");
  EXPECT_EQ(w.Caption(), u"");
  EXPECT_TRUE(w.Enabled());
  EXPECT_EQ(w.FirstPage(), 0);
  EXPECT_EQ(w.LastPage(), -1);
  EXPECT_EQ(w.Options(), TLaWizardOptions{woAutoFocus});
  EXPECT_FALSE(w.PageValid());
  EXPECT_EQ(w.History().Count(), 0);
  EXPECT_EQ(w.ActivePageIndex(), -1);
}

TEST_F(WizardTest, DefaultCaptionsFollowTheCurrentStringTable) {
  TResStringLoader previous = SetResStringLoader([](int id, std::u16string& text) {
    if (id != res::SWizardNext) return false;
    text = u"&Weiter";
    return true;
  });
  TLaWizard translated;
  SetResStringLoader(previous);
  EXPECT_EQ(translated.NextText(), u"&Weiter");
  EXPECT_EQ(translated.BackText(), u"&Back");
}

TEST_F(WizardTest, LoadingShowsFirstPageWithBackDisabled) {
  std::vector<int> oldPages;
  Wizard.OnPageChange = [&](TObject*, int old) { oldPages.push_back(old); };
  Wizard.SetFirstPage(2);
  Load();
  EXPECT_EQ(Pages.Active, 2);
  EXPECT_EQ(oldPages, std::vector<int>{-1});
  EXPECT_FALSE(Back.Enabled);
  EXPECT_EQ(Back.Caption, u"&Back");
  EXPECT_TRUE(Next.Enabled);
  EXPECT_TRUE(Next.Default);
  EXPECT_EQ(Next.Caption, u"&Next");
}

TEST_F(WizardTest, FinishCaptionOnLastPage) {
  struct Case {
    int LastPage;
    int FinishOn;
  };
  for (const Case c : {Case{-1, 11}, Case{5, 5}}) {
    SCOPED_TRACE(c.LastPage);
    FakePages pages(12);
    FakeButton back, next;
    TLaWizard w;
    w.SetLastPage(c.LastPage);
    w.SetPageControl(&pages);
    w.SetBackButton(&back);
    w.SetNextButton(&next);
    w.Loaded();
    for (int page = 0; page <= c.FinishOn; ++page) {
      ASSERT_EQ(pages.Active, page);
      EXPECT_EQ(next.Caption, page == c.FinishOn ? u"&Finish" : u"&Next") << page;
      if (page < c.FinishOn) next.Click();
    }
  }
}

TEST_F(WizardTest, BackFollowsHistory) {
  Load();
  Next.Click();
  EXPECT_EQ(Pages.Active, 1);
  EXPECT_TRUE(Back.Enabled);
  Back.Click();
  EXPECT_EQ(Pages.Active, 0);
  EXPECT_FALSE(Back.Enabled);
  EXPECT_EQ(Wizard.History().Count(), 0);
}

TEST_F(WizardTest, DisableBackOnLastPage) {
  Wizard.SetOptions({woDisableBack});
  Wizard.SetLastPage(2);
  Load();
  Next.Click();
  EXPECT_TRUE(Back.Enabled);
  Next.Click();
  EXPECT_EQ(Pages.Active, 2);
  EXPECT_EQ(Wizard.History().Count(), 2);
  EXPECT_FALSE(Back.Enabled);
}

TEST_F(WizardTest, RefusedBeforeNextKeepsPageAndHistory) {
  bool complete = false;
  Wizard.OnBeforeNext = [&](TObject*, int page, bool& valid) {
    EXPECT_EQ(page, 0);
    valid = complete;
  };
  Load();
  Next.Click();
  EXPECT_EQ(Pages.Active, 0);
  EXPECT_EQ(Wizard.History().Count(), 0);
  complete = true;
  Next.Click();
  EXPECT_EQ(Pages.Active, 1);
  ASSERT_EQ(Wizard.History().Count(), 1);
  EXPECT_EQ(Wizard.History().Peek(), 0);
}

TEST_F(WizardTest, SkippedPagesNeverEnterHistory) {
  Wizard.OnNext = [](TObject*, int page, int& next) {
    EXPECT_EQ(next, page + 1);
    if (page == 3) next = 8;
  };
  Load();
  EXPECT_EQ(WalkForward(4), (std::vector<int>{0, 1, 2, 3, 8}));
  Back.Click();
  EXPECT_EQ(Pages.Active, 3);
  Back.Click();
  EXPECT_EQ(Pages.Active, 2);
}

TEST_F(WizardTest, NegativeNextPageFinishesWithoutShowingAPage) {
  int finished = 0, changes = 0, afterNext = 0;
  Load();
  Wizard.OnNext = [](TObject*, int, int& next) { next = -1; };
  Wizard.OnFinish = [&](TObject*) { ++finished; };
  Wizard.OnPageChange = [&](TObject*, int) { ++changes; };
  Wizard.OnAfterNext = [&](TObject*) { ++afterNext; };
  Next.Click();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(afterNext, 0);
  EXPECT_EQ(Pages.Active, -1);
}

TEST_F(WizardTest, FinishOnLastPageStaysThere) {
  Wizard.SetLastPage(1);
  int finished = 0;
  Wizard.OnFinish = [&](TObject*) { ++finished; };
  Load();
  Next.Click();
  Next.Click();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Pages.Active, 1);
  EXPECT_EQ(Wizard.History().Count(), 1);
}

TEST_F(WizardTest, DisabledWizard) {
  int validations = 0;
  Wizard.OnValidatePage = [&](TObject*, int, bool&) { ++validations; };
  Load();
  ASSERT_TRUE(Next.Default);
  Next.Click();
  const int before = validations;
  Wizard.SetEnabled(false);
  EXPECT_FALSE(Back.Enabled);
  EXPECT_FALSE(Next.Enabled);
  EXPECT_FALSE(Next.Default);
  EXPECT_TRUE(Wizard.PageValid()) << "disabling alone does not validate";
  Wizard.Validate();
  EXPECT_FALSE(Wizard.PageValid());
  EXPECT_EQ(validations, before) << "no event while disabled";
  Wizard.SetEnabled(true);
  EXPECT_EQ(validations, before) << "enabling does not validate";
  EXPECT_TRUE(Back.Enabled);
  EXPECT_FALSE(Next.Enabled) << "restored from the flag as it stands";
  Wizard.Validate();
  EXPECT_TRUE(Next.Enabled);
  EXPECT_TRUE(Next.Default);
}

TEST_F(WizardTest, ValidatePageDecidesNext) {
  std::vector<int> asked;
  bool ok = false;
  Wizard.OnValidatePage = [&](TObject*, int page, bool& valid) {
    EXPECT_TRUE(valid);
    asked.push_back(page);
    valid = ok;
  };
  Load();
  EXPECT_FALSE(Next.Enabled);
  EXPECT_FALSE(Next.Default);
  ok = true;
  Wizard.Validate();
  EXPECT_TRUE(Next.Enabled);
  EXPECT_EQ(asked, (std::vector<int>{0, 0}));
}

TEST_F(WizardTest, ButtonAssignment) {
  FakeButton other;
  Wizard.SetNextButton(&Next);
  try {
    Wizard.SetBackButton(&Next);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Cannot set BackButton and NextButton to the same value.");
  }
  EXPECT_EQ(Wizard.BackButton(), nullptr);
  Wizard.SetNextButton(&Next);  // the same button again: nothing happens
  EXPECT_EQ(Wizard.NextButton(), &Next);
  Wizard.SetNextButton(&other);
  EXPECT_FALSE(Next.OnClick) << "the replaced button no longer drives the wizard";
  EXPECT_TRUE(other.OnClick);
  Wizard.SetNextButton(nullptr);
  EXPECT_EQ(Wizard.NextButton(), nullptr);
  EXPECT_FALSE(other.OnClick);
}

TEST_F(WizardTest, DestroyedWizardDetachesItsButtons) {
  FakeButton back, next;
  {
    TLaWizard w;
    w.SetBackButton(&back);
    w.SetNextButton(&next);
    ASSERT_TRUE(next.OnClick);
  }
  EXPECT_FALSE(back.OnClick);
  EXPECT_FALSE(next.OnClick);
}

TEST_F(WizardTest, Errors) {
  TLaWizard bare;
  struct Case {
    const char* Name;
    std::function<void()> Call;
    std::u16string Message;
  };
  const std::vector<Case> cases = {
      {"page count without page control", [&] { bare.PageCount(); },
       u"No page control control assigned."},
      {"go to page without page control", [&] { bare.GoToPage(0, false); },
       u"Invalid Page Control"},
      {"page below range", [&] { Wizard.GoToPage(-1, false); }, u"Invalid Page Control"},
      {"page beyond range", [&] { Wizard.GoToPage(12, false); }, u"Invalid Page Control"},
      {"back with empty history", [&] { Wizard.Back(); },
       u"Cannot go back because history is empty"},
  };
  Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      c.Call();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

TEST_F(WizardTest, NextBeyondTheLastPageFails) {
  Load();
  Wizard.OnNext = [](TObject*, int, int& next) { next = 40; };
  EXPECT_THROW(Wizard.Next(), Exception);
  EXPECT_EQ(Wizard.History().Count(), 1) << "the state changed before the failure stays";
}

TEST_F(WizardTest, HandlerExceptionsPassThrough) {
  Load();
  Wizard.OnAfterNext = [](TObject*) { throw EConvertError(u"handler failed"); };
  EXPECT_THROW(Wizard.Next(), EConvertError);
  EXPECT_EQ(Pages.Active, 1);
  EXPECT_EQ(Wizard.History().Count(), 1);
}

TEST_F(WizardTest, FailedLoadClearsLoadingFlag) {
  Wizard.SetFirstPage(99);
  EXPECT_THROW(Load(), Exception);
  Wizard.SetFirstPage(0);
  Wizard.Restart();
  Next.Click();
  EXPECT_TRUE(Back.Enabled);
}

TEST_F(WizardTest, NothingIsShownAtDesignTime) {
  Wizard.SetDesigning(true);
  Load();
  EXPECT_EQ(Pages.Active, -1);
}

TEST_F(WizardTest, CaptionNamesThePage) {
  Load();
  EXPECT_EQ(Form.Caption, u"") << "no caption format set";
  Wizard.SetCaption(u"Vexilon Setup - %s");
  EXPECT_EQ(Form.Caption, u"Vexilon Setup - Page A");
  Next.Click();
  EXPECT_EQ(Form.Caption, u"Vexilon Setup - Page B");
}

TEST_F(WizardTest, AutoFocusEachPageShown) {
  Load();
  Next.Click();
  Back.Click();
  EXPECT_EQ(Pages.Focused, (std::vector<int>{0, 1, 0}));
  Wizard.SetOptions({});
  Next.Click();
  EXPECT_EQ(Pages.Focused.size(), 3u);
}

TEST_F(WizardTest, ButtonsLeftAloneWhileFormIsDestroyed) {
  Load();
  Form.IsDestroying = true;
  Next.Caption = u"untouched";
  Wizard.SetEnabled(false);
  EXPECT_EQ(Next.Caption, u"untouched");
  EXPECT_TRUE(Next.Enabled);
}

TEST_F(WizardTest, RemovedComponentsAreForgotten) {
  Load();
  Wizard.Notification(&Next);
  Wizard.Notification(&Pages);
  EXPECT_EQ(Wizard.NextButton(), nullptr);
  EXPECT_EQ(Wizard.PageControl(), nullptr);
  EXPECT_EQ(Wizard.BackButton(), &Back);
}

TEST_F(WizardTest, RestartClearsHistory) {
  Load();
  WalkForward(3);
  Wizard.Restart();
  EXPECT_EQ(Pages.Active, 0);
  EXPECT_EQ(Wizard.History().Count(), 0);
  EXPECT_FALSE(Back.Enabled);
}

}  // namespace
}  // namespace vx
