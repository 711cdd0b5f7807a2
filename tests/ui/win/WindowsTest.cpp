// The form library over real windows: modal loops, the dialog keys, closing, controls
// reporting what the user does, labels fitting their text, pages changing.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "rtl/Exception.h"
#include "ui/WindowTestUtil.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Form.h"
#include "ui/controls/Label.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/Screen.h"

namespace vx {
namespace {

using test::Later;
using test::PressKey;
using test::WindowOf;

// A dialog: an edit, OK (default) and Cancel (cancel), made in code.
struct TDialog {
  TDialog() {
    Form.SetBorderStyle(bsDialog);
    Form.SetClientWidth(300);
    Form.SetClientHeight(120);
    Form.SetText(u"Dialog");
    Edit = Form.Add(std::make_unique<TEdit>());
    Edit->SetName(u"Edit");
    Edit->SetParent(&Form);
    Edit->SetBounds(8, 8, 200, 21);
    Edit->SetTabOrder(0);
    Ok = AddButton(u"Ok", u"OK", 1, mrOk);
    Ok->SetDefault(true);
    Cancel = AddButton(u"Cancel", u"Cancel", 2, mrCancel);
    Cancel->SetCancel(true);
  }
  TButton* AddButton(std::u16string Name, std::u16string Caption, int Order, int Result) {
    auto* b = Form.Add(std::make_unique<TButton>());
    b->SetName(std::move(Name));
    b->SetParent(&Form);
    b->SetText(std::move(Caption));
    b->SetBounds(8 + 90 * Order, 80, 81, 25);
    b->SetTabOrder(Order);
    b->SetModalResult(Result);
    return b;
  }
  TForm Form;
  TEdit* Edit;
  TButton* Ok;
  TButton* Cancel;
};

TEST(WindowsTest, ModalResultComesFromTheButtonOrTheDialogKey) {
  struct TCase {
    const char* What;
    std::function<void(TDialog&)> Act;
    int Expected;
  };
  const TCase cases[] = {
      {"click OK", [](TDialog& d) { SendMessageW(WindowOf(*d.Ok), BM_CLICK, 0, 0); }, mrOk},
      {"click Cancel", [](TDialog& d) { SendMessageW(WindowOf(*d.Cancel), BM_CLICK, 0, 0); },
       mrCancel},
      {"Enter in the edit", [](TDialog&) { PressKey(VK_RETURN); }, mrOk},
      {"Escape", [](TDialog&) { PressKey(VK_ESCAPE); }, mrCancel},
      {"title-bar close", [](TDialog& d) { PostMessageW(WindowOf(d.Form), WM_CLOSE, 0, 0); },
       mrCancel},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TDialog d;
    d.Form.OnShow = [&](TObject*) { Later([&] { c.Act(d); }); };
    EXPECT_EQ(d.Form.ShowModal(), c.Expected);
    EXPECT_FALSE(IsWindowVisible(WindowOf(d.Form)));
  }
}

TEST(WindowsTest, FocusStartsOnTheFirstControlAndTabMovesInTabOrder) {
  TDialog d;
  std::vector<TWinControl*> seen;
  d.Form.OnShow = [&](TObject*) {
    Later([&] {
      seen.push_back(d.Form.ActiveControl());
      PressKey(VK_TAB);
      Later([&] {
        seen.push_back(d.Form.ActiveControl());
        PressKey(VK_TAB);
        Later([&] {
          seen.push_back(d.Form.ActiveControl());
          d.Form.SetModalResult(mrOk);
        });
      });
    });
  };
  d.Form.ShowModal();
  EXPECT_EQ(seen, (std::vector<TWinControl*>{d.Edit, d.Ok, d.Cancel}));
}

TEST(WindowsTest, RefusedCloseKeepsTheModalLoopGoing) {
  TDialog d;
  int asked = 0;
  d.Form.OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = ++asked > 1; };
  d.Form.OnShow = [&](TObject*) {
    Later([&] {
      SendMessageW(WindowOf(*d.Ok), BM_CLICK, 0, 0);  // refused
      Later([&] {
        EXPECT_EQ(d.Form.ModalResult(), mrNone);
        EXPECT_TRUE(IsWindowVisible(WindowOf(d.Form)));
        SendMessageW(WindowOf(*d.Cancel), BM_CLICK, 0, 0);
      });
    });
  };
  EXPECT_EQ(d.Form.ShowModal(), mrCancel);
  EXPECT_EQ(asked, 2);
}

TEST(WindowsTest, FormClosedFromItsOwnShowNeverAppears) {
  TDialog d;
  int hidden = 0;
  d.Form.OnShow = [&](TObject*) { d.Form.Close(); };
  d.Form.OnHide = [&](TObject*) { ++hidden; };
  d.Form.Show();
  EXPECT_FALSE(d.Form.Visible());
  EXPECT_FALSE(IsWindowVisible(WindowOf(d.Form)));
  EXPECT_EQ(hidden, 0);
  // Shown again, with nothing against it, it appears.
  d.Form.OnShow = nullptr;
  d.Form.Show();
  EXPECT_TRUE(d.Form.Visible());
  EXPECT_TRUE(IsWindowVisible(WindowOf(d.Form)));
}

TEST(WindowsTest, AnUpdatePaintsTheFormOnceAndNeverShowsAHiddenOne) {
  const auto textOf = [](const TControl& Control) {
    wchar_t text[64];
    GetWindowTextW(WindowOf(Control), text, 64);
    return std::wstring(text);
  };
  {
    SCOPED_TRACE("shown");
    TDialog d;
    d.Form.Show();
    {
      const TFormUpdate outer(d.Form);
      {
        const TFormUpdate inner(d.Form);
        d.Ok->SetText(u"Accept");
        d.Form.SetBiDiMode(bdRightToLeft);
      }
      // Painting stays off until the outer update ends (a window that does not redraw
      // counts as not visible).
      EXPECT_FALSE(IsWindowVisible(WindowOf(d.Form)));
    }
    EXPECT_TRUE(IsWindowVisible(WindowOf(d.Form)));
    EXPECT_TRUE(IsWindowVisible(WindowOf(*d.Ok)));
    EXPECT_EQ(textOf(*d.Ok), L"Accept");
    EXPECT_TRUE(GetWindowLongPtrW(WindowOf(*d.Ok), GWL_EXSTYLE) & WS_EX_RTLREADING);
    // Nothing is left to paint once the update is over.
    Application().ProcessMessages();
    EXPECT_FALSE(GetUpdateRect(WindowOf(d.Form), nullptr, FALSE));
  }
  {
    SCOPED_TRACE("never shown");
    TDialog d;
    d.Form.HandleNeeded();
    { const TFormUpdate update(d.Form); }
    EXPECT_FALSE(IsWindowVisible(WindowOf(d.Form)));
  }
  {
    SCOPED_TRACE("hidden during the update");
    TDialog d;
    d.Form.Show();
    {
      const TFormUpdate update(d.Form);
      d.Form.Hide();
    }
    EXPECT_FALSE(IsWindowVisible(WindowOf(d.Form)));
    EXPECT_FALSE(d.Form.Visible());
  }
}

TEST(WindowsTest, TypingReachesTheModelAndTheModelReachesTheWindow) {
  TDialog d;
  int changes = 0;
  d.Edit->OnChange = [&](TObject*) { ++changes; };
  d.Form.OnShow = [&](TObject*) {
    Later([&] {
      SetWindowTextW(WindowOf(*d.Edit), L"typed");
      EXPECT_EQ(d.Edit->Text(), u"typed");
      d.Edit->SetText(u"from the model");
      wchar_t text[64];
      GetWindowTextW(WindowOf(*d.Edit), text, 64);
      EXPECT_STREQ(text, L"from the model");
      d.Form.SetModalResult(mrOk);
    });
  };
  d.Form.ShowModal();
  EXPECT_EQ(changes, 1);
}

TEST(WindowsTest, EditFollowsTheReadingOrderBothWaysKeepingItsTextAndFocus) {
  TDialog d;
  d.Form.Show();
  d.Edit->SetText(u"C:\\Program Files");
  d.Edit->SetFocus();
  const auto exStyle = [&] { return GetWindowLongPtrW(WindowOf(*d.Edit), GWL_EXSTYLE); };
  for (const TBiDiMode mode : {bdRightToLeft, bdLeftToRight}) {
    d.Form.SetBiDiMode(mode);
    EXPECT_EQ((exStyle() & WS_EX_RTLREADING) != 0, mode == bdRightToLeft);
    // Where the text starts: the box's right half when it is aligned right.
    const LRESULT first = SendMessageW(WindowOf(*d.Edit), EM_POSFROMCHAR, 0, 0);
    RECT client;
    GetClientRect(WindowOf(*d.Edit), &client);
    EXPECT_EQ(static_cast<short>(LOWORD(first)) > client.right / 2, mode == bdRightToLeft);
    wchar_t text[64];
    GetWindowTextW(WindowOf(*d.Edit), text, 64);
    EXPECT_STREQ(text, L"C:\\Program Files");
    EXPECT_EQ(GetFocus(), WindowOf(*d.Edit));
    // Still the first in the tab order.
    EXPECT_EQ(GetNextDlgTabItem(WindowOf(d.Form), WindowOf(*d.Cancel), FALSE), WindowOf(*d.Edit));
  }
}

TEST(WindowsTest, AnExceptionInAHandlerIsShownAndTheLoopGoesOn) {
  TDialog d;
  std::vector<std::string> shown;
  auto saved = Application().OnException;
  Application().OnException = [&](const std::exception& e) { shown.push_back(e.what()); };
  d.Ok->OnClick = [](TObject*) { throw Exception(u"broken handler"); };
  d.Form.OnShow = [&](TObject*) {
    Later([&] {
      SendMessageW(WindowOf(*d.Ok), BM_CLICK, 0, 0);
      Later([&] { SendMessageW(WindowOf(*d.Cancel), BM_CLICK, 0, 0); });
    });
  };
  // OK's modal result was set before its handler failed: the loop still ends with it.
  EXPECT_EQ(d.Form.ShowModal(), mrOk);
  Application().OnException = saved;
  EXPECT_EQ(shown, std::vector<std::string>{"broken handler"});
}

TEST(WindowsTest, CheckBoxClicksAndModelStateMeetInTheWindow) {
  TDialog d;
  auto* box = d.Form.Add(std::make_unique<TCheckBox>());
  box->SetParent(&d.Form);
  box->SetBounds(8, 40, 200, 17);
  box->SetText(u"&Check");
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  d.Form.OnShow = [&](TObject*) {
    Later([&] {
      SendMessageW(WindowOf(*box), BM_CLICK, 0, 0);
      EXPECT_TRUE(box->Checked());
      box->SetChecked(false);
      EXPECT_EQ(SendMessageW(WindowOf(*box), BM_GETCHECK, 0, 0), BST_UNCHECKED);
      d.Form.SetModalResult(mrOk);
    });
  };
  d.Form.ShowModal();
  EXPECT_EQ(clicks, 2);
}

TEST(WindowsTest, AutoSizedLabelFitsItsTextAndKeepsItsAnchor) {
  TForm form;
  form.SetClientWidth(300);
  form.SetClientHeight(100);
  auto* label = form.Add(std::make_unique<TLabel>());
  label->SetParent(&form);
  label->SetBounds(100, 8, 10, 10);
  label->SetText(u"A caption wider than ten units");
  form.HandleNeeded();
  EXPECT_GT(label->Width(), 60);
  EXPECT_GT(label->Height(), 5);
  EXPECT_EQ(label->Left(), 100);
  // The window was made before the fit and took the fitted size.
  RECT r;
  GetClientRect(WindowOf(*label), &r);
  EXPECT_EQ(r.right, MulDiv(label->Width(), Screen().PixelsPerInch(), 96));
  // Mirrored, the right edge is the anchor.
  form.FlipChildren(true);
  const int right = label->Right();
  label->SetText(u"Short");
  EXPECT_EQ(label->Right(), right);
  EXPECT_LT(label->Width(), 60);
}

TEST(WindowsTest, PageChangeShowsOnlyTheActivePage) {
  TForm form;
  form.SetClientWidth(300);
  form.SetClientHeight(200);
  auto* pages = form.Add(std::make_unique<TPageControl>());
  pages->SetParent(&form);
  pages->SetBounds(0, 0, 300, 150);
  std::vector<TTabSheet*> sheets;
  for (int i = 0; i < 3; ++i) {
    auto* sheet = form.Add(std::make_unique<TTabSheet>());
    sheet->SetParent(pages);
    sheet->SetTabVisible(false);
    sheets.push_back(sheet);
  }
  pages->SetActivePageIndex(0);
  form.Show();
  pages->SetActivePageIndex(2);
  EXPECT_FALSE(IsWindowVisible(WindowOf(*sheets[0])));
  EXPECT_FALSE(IsWindowVisible(WindowOf(*sheets[1])));
  EXPECT_TRUE(IsWindowVisible(WindowOf(*sheets[2])));
  RECT r;
  GetClientRect(WindowOf(*sheets[2]), &r);
  EXPECT_EQ(r.right, MulDiv(300, Screen().PixelsPerInch(), 96));
}

TEST(WindowsTest, BusyCursorNestsAndRestores) {
  EXPECT_EQ(Screen().Cursor(), crDefault);
  {
    TBusyCursor outer;
    {
      TBusyCursor inner;
      EXPECT_EQ(Screen().Cursor(), crHourGlass);
    }
    EXPECT_EQ(Screen().Cursor(), crHourGlass);
  }
  EXPECT_EQ(Screen().Cursor(), crDefault);
}

// A dialog asked during a busy run (a password, the exit question) shows the arrow over its
// controls, and the run's hourglass comes back after it.
TEST(WindowsTest, AModalFormShowsTheArrowDuringABusyRun) {
  TBusyCursor busy;
  TDialog d;
  TCursor seen = crHourGlass;
  HCURSOR shown = nullptr;
  d.Form.OnShow = [&](TObject*) {
    Later([&] {
      seen = Screen().Cursor();
      // The cursor the dialog's controls set when the pointer is over them.
      SendMessageW(WindowOf(*d.Ok), WM_SETCURSOR, reinterpret_cast<WPARAM>(WindowOf(*d.Ok)),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
      shown = GetCursor();
      d.Form.SetModalResult(mrOk);
    });
  };
  d.Form.ShowModal();
  EXPECT_EQ(seen, crDefault);
  EXPECT_NE(shown, LoadCursorW(nullptr, IDC_WAIT));
  EXPECT_EQ(Screen().Cursor(), crHourGlass);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// The tooltip window a form made for its controls' hints, or nullptr.
HWND TooltipsOf(HWND Form) {
  struct TFind {
    HWND Form;
    HWND Found = nullptr;
    static BOOL CALLBACK Each(HWND Window, LPARAM Param) {
      auto* self = reinterpret_cast<TFind*>(Param);
      wchar_t name[64];
      GetClassNameW(Window, name, 64);
      if (GetWindow(Window, GW_OWNER) == self->Form && lstrcmpiW(name, TOOLTIPS_CLASSW) == 0)
        self->Found = Window;
      return TRUE;
    }
  } find{Form};
  EnumThreadWindows(GetCurrentThreadId(), &TFind::Each, reinterpret_cast<LPARAM>(&find));
  return find.Found;
}

TEST(WindowsTest, HintsOfControlsThatShowThemBecomeTooltips) {
  TDialog d;
  d.Ok->SetHint(u"Accept");
  d.Ok->SetShowHint(true);
  d.Cancel->SetHint(u"Not shown: ShowHint is off");
  d.Form.HandleNeeded();
  HWND tips = TooltipsOf(test::WindowOf(d.Form));
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 1);
  d.Cancel->SetShowHint(true);
  EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 2);
  d.Ok->SetHint(u"");
  EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 1);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// Alt and a letter as the keyboard posts it to the focused window.
void PressAlt(char16_t Letter) {
  PostMessageW(test::KeyboardFocus(), WM_SYSCHAR, Letter, 1 << 29);
}

TEST(WindowsTest, AltAcceleratorsFocusOrClick) {
  TDialog d;
  auto* label = d.Form.Add(std::make_unique<TLabel>());
  label->SetParent(&d.Form);
  label->SetBounds(8, 40, 60, 13);
  label->SetText(u"&Name");
  auto* name = d.Form.Add(std::make_unique<TEdit>());
  name->SetParent(&d.Form);
  name->SetBounds(80, 40, 100, 21);
  name->SetTabOrder(3);
  label->SetFocusControl(name);
  d.Ok->SetText(u"&Apply");
  TWinControl* focused = nullptr;
  d.Form.OnShow = [&](TObject*) {
    Later([&] {
      PressAlt(u'n');
      Later([&] {
        focused = d.Form.ActiveControl();
        PressAlt(u'a');
      });
    });
  };
  EXPECT_EQ(d.Form.ShowModal(), mrOk);
  EXPECT_EQ(focused, name);
}

}  // namespace
}  // namespace vx
