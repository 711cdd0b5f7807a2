// The list controls, the memo, the group boxes and the progress bar over real windows: the
// model and the window agree both ways, and what the user does (clicks, keys) reaches the
// model.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ui/WindowTestUtil.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/CheckListBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Form.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/Memo.h"
#include "ui/controls/ProgressBar.h"
#include "ui/controls/RadioGroup.h"
#include "win/WinGdi.h"
#include "win/WinString.h"

namespace vx {
namespace {

using test::Later;
using test::PressKey;
using test::WindowOf;

// A form to put the controls of one test on.
struct TTestForm {
  TTestForm() {
    Form.SetClientWidth(400);
    Form.SetClientHeight(300);
  }
  template <class T>
  T* Place(int Left, int Top, int Width, int Height, TWinControl* Parent = nullptr) {
    auto* control = Form.Add(std::make_unique<T>());
    control->SetParent(Parent ? Parent : &Form);
    control->SetBounds(Left, Top, Width, Height);
    return control;
  }
  TForm Form;
};

int ScaleOf(const TControl& Control, int Value) {
  return dynamic_cast<TWinPeer*>(Control.Peer())->Scale(Value);
}

std::u16string TextOf(HWND Window) {
  const int length = GetWindowTextLengthW(Window);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(Window, AsWide(text.data()), length + 1)));
  return text;
}

// The strings of a LISTBOX (or, with the CB_ messages, a COMBOBOX).
std::vector<std::u16string> ItemsOf(HWND Window, UINT Count = LB_GETCOUNT,
                                    UINT Length = LB_GETTEXTLEN, UINT Text = LB_GETTEXT) {
  std::vector<std::u16string> items;
  const auto count = static_cast<int>(SendMessageW(Window, Count, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::u16string item(static_cast<size_t>(SendMessageW(Window, Length, i, 0)) + 1, u'\0');
    item.resize(
        static_cast<size_t>(SendMessageW(Window, Text, i, reinterpret_cast<LPARAM>(item.data()))));
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<std::u16string> Strings(const TStringList& List) {
  std::vector<std::u16string> items;
  for (int i = 0; i < List.Count(); ++i) items.push_back(List.Strings(i));
  return items;
}

// A click of the left mouse button at a point of the window's client area.
void ClickAt(HWND Window, int X, int Y) {
  SendMessageW(Window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, Y));
  SendMessageW(Window, WM_LBUTTONUP, 0, MAKELPARAM(X, Y));
}

RECT ItemRect(HWND List, int Index) {
  RECT r{};
  SendMessageW(List, LB_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r));
  return r;
}

DWORD StyleOf(const TControl& Control) {
  return static_cast<DWORD>(GetWindowLongPtrW(WindowOf(Control), GWL_STYLE));
}

DWORD ExStyleOf(const TControl& Control) {
  return static_cast<DWORD>(GetWindowLongPtrW(WindowOf(Control), GWL_EXSTYLE));
}

TEST(ListControlsTest, ListBoxShowsTheModelAndReportsTheUsersSelection) {
  TTestForm f;
  auto* list = f.Place<TListBox>(8, 8, 150, 120);
  list->Items()->SetText(u"Pear\nApple\nFig");
  list->SetItemIndex(1);
  int clicks = 0;
  list->OnClick = [&](TObject*) { ++clicks; };
  f.Form.HandleNeeded();
  HWND window = WindowOf(*list);
  EXPECT_EQ(ItemsOf(window), Strings(*list->Items()));
  EXPECT_EQ(SendMessageW(window, LB_GETCURSEL, 0, 0), 1);

  list->SetSorted(true);
  list->Items()->Add(u"Banana");
  EXPECT_EQ(ItemsOf(window), (std::vector<std::u16string>{u"Apple", u"Banana", u"Fig", u"Pear"}));
  list->SetItemIndex(3);
  EXPECT_EQ(SendMessageW(window, LB_GETCURSEL, 0, 0), 3);
  list->SetItemIndex(-1);
  EXPECT_EQ(SendMessageW(window, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(clicks, 0);  // the program's selections are no clicks

  const RECT second = ItemRect(window, 1);
  ClickAt(window, second.left + 5, (second.top + second.bottom) / 2);
  EXPECT_EQ(list->ItemIndex(), 1);
  SendMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(clicks, 2);
}

TEST(ListControlsTest, ComboBoxShowsTheModelAndReportsPicksAndTyping) {
  for (TComboBoxStyle style : {csDropDownList, csDropDown}) {
    SCOPED_TRACE(style);
    TTestForm f;
    auto* combo = f.Place<TComboBox>(8, 8, 150, 21);
    combo->SetStyle(style);
    combo->Items()->SetText(u"Red\nGreen\nBlue");
    combo->SetItemIndex(0);
    std::vector<std::string> events;
    combo->OnChange = [&](TObject*) { events.push_back("change"); };
    combo->OnClick = [&](TObject*) { events.push_back("click"); };
    f.Form.HandleNeeded();
    HWND window = WindowOf(*combo);
    EXPECT_EQ(ItemsOf(window, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT),
              Strings(*combo->Items()));
    EXPECT_EQ(SendMessageW(window, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(StyleOf(*combo) & 3,
              static_cast<DWORD>(style == csDropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN));
    combo->SetItemIndex(2);
    EXPECT_EQ(SendMessageW(window, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(TextOf(window), u"Blue");

    // The user moves up one item with the keyboard.
    SendMessageW(window, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), u"Green");
    EXPECT_EQ(events, (std::vector<std::string>{"change", "click"}));
    if (style == csDropDown) {
      // The user types over the text.
      HWND edit = FindWindowExW(window, nullptr, L"Edit", nullptr);
      ASSERT_NE(edit, nullptr);
      SendMessageW(edit, EM_SETSEL, 0, -1);
      for (wchar_t c : std::wstring(L"Cyan")) SendMessageW(edit, WM_CHAR, c, 1);
      EXPECT_EQ(combo->Text(), u"Cyan");
      EXPECT_EQ(combo->ItemIndex(), -1);
      EXPECT_EQ(events.size(), 6u);  // a change per letter
    }
  }
}

TEST(ListControlsTest, ComboBoxStyleChangeMakesTheWindowAgain) {
  TTestForm f;
  auto* before = f.Place<TEdit>(8, 8, 100, 21);
  auto* combo = f.Place<TComboBox>(8, 40, 150, 21);
  auto* after = f.Place<TEdit>(8, 80, 100, 21);
  before->SetTabOrder(0);
  combo->SetTabOrder(1);
  after->SetTabOrder(2);
  combo->Items()->SetText(u"One\nTwo");
  combo->SetItemIndex(1);
  f.Form.HandleNeeded();
  combo->SetStyle(csDropDownList);
  EXPECT_EQ(StyleOf(*combo) & 3, static_cast<DWORD>(CBS_DROPDOWNLIST));
  EXPECT_EQ(SendMessageW(WindowOf(*combo), CB_GETCURSEL, 0, 0), 1);
  // Still between its neighbours in the tab order.
  EXPECT_EQ(GetWindow(WindowOf(*combo), GW_HWNDPREV), WindowOf(*before));
  EXPECT_EQ(GetWindow(WindowOf(*combo), GW_HWNDNEXT), WindowOf(*after));
}

TEST(ListControlsTest, ComboBoxListShowsItsItemsAtEveryDpi) {
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    TTestForm f;
    auto* combo = f.Place<TComboBox>(8, 8, 150, 21);
    combo->SetStyle(csDropDownList);
    combo->SetDropDownCount(6);
    for (int i = 0; i < 20; ++i) combo->Items()->Add(u"Item");
    f.Form.HandleNeeded();
    dynamic_cast<TWinPeer*>(f.Form.Peer())->SetDpi(dpi);
    HWND window = WindowOf(*combo);
    const auto item = static_cast<int>(SendMessageW(window, CB_GETITEMHEIGHT, 0, 0));
    EXPECT_GE(item, MulDiv(13, dpi, 96));
    SendMessageW(window, CB_SHOWDROPDOWN, TRUE, 0);
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(window, &info));
    RECT list;
    GetClientRect(info.hwndList, &list);
    SendMessageW(window, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_GE(list.bottom, 6 * item);
    EXPECT_LT(list.bottom, 7 * item);
  }
}

// A check list box of "One", "Two" (disabled) and "Three", the first selected.
struct TCheckList {
  explicit TCheckList(bool RightToLeft) {
    if (RightToLeft) f.Form.SetBiDiMode(bdRightToLeft);
    List = f.Place<TCheckListBox>(8, 8, 200, 100);
    List->Items()->SetText(u"One\nTwo\nThree");
    List->SetItemEnabled(1, false);
    List->SetItemIndex(0);
    List->OnClickCheck = [this](TObject*) { ++Events; };
    f.Form.HandleNeeded();
    Window = WindowOf(*List);
  }
  // The middle of an item's check box, at the start of the reading direction.
  POINT CheckBoxOf(int Index, bool RightToLeft) const {
    const RECT r = ItemRect(Window, Index);
    const int middle = ScaleOf(*List, 2) + ScaleOf(*List, 13) / 2;
    return POINT{RightToLeft ? r.right - middle : r.left + middle, (r.top + r.bottom) / 2};
  }
  TTestForm f;
  TCheckListBox* List;
  HWND Window;
  int Events = 0;
};

TEST(ListControlsTest, CheckListBoxTogglesByClickOnTheBoxOrSpace) {
  struct TCase {
    const char* What;
    bool RightToLeft;
    std::function<void(TCheckList&)> Act;
    int Index;  // the item whose check is read back
    bool Checked;
  };
  const TCase cases[] = {
      {"space", false, [](TCheckList& c) { SendMessageW(c.Window, WM_KEYDOWN, VK_SPACE, 0); }, 0,
       true},
      {"space on a disabled item", false,
       [](TCheckList& c) {
         c.List->SetItemIndex(1);
         SendMessageW(c.Window, WM_KEYDOWN, VK_SPACE, 0);
       },
       1, false},
      {"click on the box", false,
       [](TCheckList& c) {
         const POINT p = c.CheckBoxOf(2, false);
         ClickAt(c.Window, p.x, p.y);
       },
       2, true},
      {"click on a disabled item's box", false,
       [](TCheckList& c) {
         const POINT p = c.CheckBoxOf(1, false);
         ClickAt(c.Window, p.x, p.y);
       },
       1, false},
      {"click on the text", false,
       [](TCheckList& c) {
         const RECT r = ItemRect(c.Window, 2);
         ClickAt(c.Window, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
       },
       2, false},
      {"right to left: click on the box at the right", true,
       [](TCheckList& c) {
         const POINT p = c.CheckBoxOf(2, true);
         ClickAt(c.Window, p.x, p.y);
       },
       2, true},
      {"right to left: click at the left", true,
       [](TCheckList& c) {
         const POINT p = c.CheckBoxOf(2, false);
         ClickAt(c.Window, p.x, p.y);
       },
       2, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TCheckList list(c.RightToLeft);
    c.Act(list);
    EXPECT_EQ(list.List->Checked(c.Index), c.Checked);
    EXPECT_EQ(list.Events, c.Checked ? 1 : 0);
  }
}

TEST(ListControlsTest, CheckListBoxSelectsOnClickAndDoubleClickTogglesTwice) {
  TCheckList c(false);
  int clicks = 0;
  c.List->OnClick = [&](TObject*) { ++clicks; };
  const POINT p = c.CheckBoxOf(2, false);
  SendMessageW(c.Window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  SendMessageW(c.Window, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  SendMessageW(c.Window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  SendMessageW(c.Window, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  EXPECT_FALSE(c.List->Checked(2));
  EXPECT_EQ(c.Events, 2);
  EXPECT_EQ(c.List->ItemIndex(), 2);
  EXPECT_GE(clicks, 1);
  EXPECT_EQ(ItemsOf(c.Window), Strings(*c.List->Items()));
  EXPECT_GE(SendMessageW(c.Window, LB_GETITEMHEIGHT, 0, 0), ScaleOf(*c.List, 13));
}

// Dark pixels of the list's first item drawn into a bitmap, in a strip of Width pixels at
// the left and at the right edge: the check box's border and mark.
std::array<int, 2> DarkPixelsAtTheEdges(HWND List, int Width) {
  RECT client;
  GetClientRect(List, &client);
  const RECT item = ItemRect(List, 0);
  TWindowDC screen(nullptr);
  TMemoryDC dc(screen.Get());
  TBitmapObject bitmap(CreateCompatibleBitmap(screen.Get(), client.right, client.bottom));
  TSelectObject selected(dc.Get(), bitmap.Get());
  SendMessageW(List, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Get()),
               PRF_CLIENT | PRF_ERASEBKGND);
  std::array<int, 2> dark{0, 0};
  for (int y = item.top; y < item.bottom; ++y)
    for (int x = 0; x < client.right; ++x) {
      const COLORREF c = GetPixel(dc.Get(), x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) > 300) continue;
      if (x < Width) ++dark[0];
      if (x >= client.right - Width) ++dark[1];
    }
  return dark;
}

TEST(ListControlsTest, ScrollBarMovesToTheLeftAndBackWithTheReadingOrder) {
  TTestForm f;
  auto* checks = f.Place<TCheckListBox>(8, 8, 150, 60);
  for (int i = 0; i < 20; ++i) checks->Items()->Add(u"Item");
  f.Form.Show();
  const HWND window = WindowOf(*checks);
  ASSERT_TRUE(GetWindowLongPtrW(window, GWL_STYLE) & WS_VSCROLL);
  // How far the client area starts from the window's left edge: the border alone, or the
  // border and the scroll bar.
  const auto clientIndent = [&] {
    RECT frame;
    GetWindowRect(window, &frame);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return origin.x - frame.left;
  };
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_LT(clientIndent(), bar);
  f.Form.SetBiDiMode(bdRightToLeft);
  EXPECT_GE(clientIndent(), bar);
  f.Form.SetBiDiMode(bdLeftToRight);
  EXPECT_LT(clientIndent(), bar);
}

TEST(ListControlsTest, CheckBoxesStandAtTheStartOfTheReadingDirection) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TCheckList c(rtl);
    c.List->SetItemIndex(-1);  // no selection colours
    c.List->SetChecked(0, true);
    const std::array<int, 2> dark = DarkPixelsAtTheEdges(c.Window, ScaleOf(*c.List, 16));
    EXPECT_GT(dark[rtl ? 1 : 0], 20);
    EXPECT_EQ(dark[rtl ? 0 : 1], 0);
  }
}

// Which pixel columns of an item hold dark pixels (text or a check mark's border), drawn
// into a bitmap.
std::vector<bool> DarkColumnsOfItem(HWND List, int Index) {
  RECT client;
  GetClientRect(List, &client);
  const RECT item = ItemRect(List, Index);
  TWindowDC screen(nullptr);
  TMemoryDC dc(screen.Get());
  TBitmapObject bitmap(CreateCompatibleBitmap(screen.Get(), client.right, client.bottom));
  TSelectObject selected(dc.Get(), bitmap.Get());
  SendMessageW(List, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Get()),
               PRF_CLIENT | PRF_ERASEBKGND);
  std::vector<bool> dark(static_cast<size_t>(client.right), false);
  for (int y = item.top; y < item.bottom; ++y)
    for (int x = 0; x < client.right; ++x) {
      const COLORREF c = GetPixel(dc.Get(), x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) <= 300) dark[static_cast<size_t>(x)] = true;
    }
  return dark;
}

int DarkIn(const std::vector<bool>& Dark, int From, int To) {
  int count = 0;
  for (int x = std::max(From, 0); x < std::min<int>(To, static_cast<int>(Dark.size())); ++x)
    count += Dark[static_cast<size_t>(x)] ? 1 : 0;
  return count;
}

TEST(ListControlsTest, CheckListBoxDrawsTheTextAfterATabAsAColumnAtTheFarEnd) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TTestForm f;
    if (rtl) f.Form.SetBiDiMode(bdRightToLeft);
    auto* list = f.Place<TCheckListBox>(8, 8, 240, 60);
    list->Items()->SetText(u"Web\t1234 KB\nPlain");
    f.Form.HandleNeeded();
    const HWND window = WindowOf(*list);
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right, margin = ScaleOf(*list, 2), box = ScaleOf(*list, 19);
    // Mirrors a strip [From, To) measured from the start of the reading direction.
    const auto strip = [&](const std::vector<bool>& Dark, int From, int To) {
      return rtl ? DarkIn(Dark, width - To, width - From) : DarkIn(Dark, From, To);
    };
    const std::vector<bool> sized = DarkColumnsOfItem(window, 0);
    EXPECT_GT(strip(sized, box, box + ScaleOf(*list, 30)), 0) << "the caption at the start";
    EXPECT_GT(strip(sized, width - margin - ScaleOf(*list, 10), width - margin), 0)
        << "the column ends at the far edge";
    EXPECT_EQ(strip(sized, width - margin, width), 0) << "less its margin";
    const std::vector<bool> plain = DarkColumnsOfItem(window, 1);
    EXPECT_GT(strip(plain, box, box + ScaleOf(*list, 30)), 0);
    EXPECT_EQ(strip(plain, width / 2, width), 0) << "no column without a tab";
  }
}

TEST(ListControlsTest, MemoLinesAndWindowTextMeet) {
  TTestForm f;
  auto* memo = f.Place<TMemo>(8, 8, 200, 100);
  memo->Lines()->SetText(u"first\nsecond");
  int changes = 0;
  memo->OnChange = [&](TObject*) { ++changes; };
  f.Form.HandleNeeded();
  HWND window = WindowOf(*memo);
  EXPECT_EQ(TextOf(window), u"first\r\nsecond");
  memo->Lines()->Add(u"third");
  EXPECT_EQ(TextOf(window), u"first\r\nsecond\r\nthird");
  EXPECT_EQ(SendMessageW(window, EM_GETLINECOUNT, 0, 0), 3);
  // The user pastes over everything.
  SendMessageW(window, EM_SETSEL, 0, -1);
  SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"typed\r\nby hand\r\n"));
  EXPECT_EQ(Strings(*memo->Lines()), (std::vector<std::u16string>{u"typed", u"by hand"}));
  EXPECT_EQ(TextOf(window), u"typed\r\nby hand\r\n");  // not rewritten under the user
  EXPECT_EQ(changes, 1);
  memo->SetReadOnly(true);
  EXPECT_TRUE(StyleOf(*memo) & ES_READONLY);
}

TEST(ListControlsTest, MemoWordWrapAndScrollBarsShapeTheWindow) {
  struct TCase {
    bool WordWrap;
    TScrollStyle ScrollBars;
    DWORD Style;  // of ES_AUTOHSCROLL, WS_HSCROLL, WS_VSCROLL
  };
  const TCase cases[] = {
      {true, ssNone, 0},
      {true, ssBoth, WS_VSCROLL},  // wrapped lines need no horizontal scrolling
      {false, ssNone, ES_AUTOHSCROLL},
      {false, ssHorizontal, ES_AUTOHSCROLL | WS_HSCROLL},
      {false, ssBoth, ES_AUTOHSCROLL | WS_HSCROLL | WS_VSCROLL},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.WordWrap << " " << c.ScrollBars);
    TTestForm f;
    auto* memo = f.Place<TMemo>(8, 8, 200, 100);
    memo->Lines()->SetText(u"kept\nacross");
    f.Form.HandleNeeded();
    // Changed on the live window, which is made again.
    memo->SetWordWrap(c.WordWrap);
    memo->SetScrollBars(c.ScrollBars);
    EXPECT_EQ(StyleOf(*memo) & (ES_AUTOHSCROLL | WS_HSCROLL | WS_VSCROLL), c.Style);
    EXPECT_TRUE(StyleOf(*memo) & ES_MULTILINE);
    EXPECT_EQ(TextOf(WindowOf(*memo)), u"kept\r\nacross");
  }
}

TEST(ListControlsTest, GroupBoxHoldsItsControlsAndPassesTheirNotifications) {
  TTestForm f;
  auto* group = f.Place<TGroupBox>(8, 8, 200, 80);
  group->SetText(u"&Options");
  auto* box = f.Place<TCheckBox>(10, 20, 150, 17, group);
  box->SetText(u"Backup");
  f.Form.HandleNeeded();
  EXPECT_EQ(GetParent(WindowOf(*box)), WindowOf(*group));
  EXPECT_TRUE(StyleOf(*group) & WS_CLIPCHILDREN);
  EXPECT_FALSE(StyleOf(*group) & WS_TABSTOP);
  EXPECT_TRUE(ExStyleOf(*group) & WS_EX_CONTROLPARENT);
  SendMessageW(WindowOf(*box), BM_CLICK, 0, 0);
  EXPECT_TRUE(box->Checked());
}

// The columns of a window's top Rows rows that hold dark pixels, drawn into a bitmap: the
// first and the last one, or -1 and -1.
std::array<int, 2> DarkColumns(HWND Window, int Rows) {
  RECT client;
  GetClientRect(Window, &client);
  TWindowDC screen(nullptr);
  TMemoryDC dc(screen.Get());
  TBitmapObject bitmap(CreateCompatibleBitmap(screen.Get(), client.right, client.bottom));
  TSelectObject selected(dc.Get(), bitmap.Get());
  SendMessageW(Window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.Get()), 0);
  SendMessageW(Window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Get()), PRF_CLIENT);
  std::array<int, 2> columns{-1, -1};
  for (int x = 0; x < client.right; ++x)
    for (int y = 0; y < Rows; ++y) {
      const COLORREF c = GetPixel(dc.Get(), x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) > 200) continue;
      if (columns[0] < 0) columns[0] = x;
      columns[1] = x;
    }
  return columns;
}

TEST(ListControlsTest, GroupBoxCaptionIsDrawnWholeWhereTheReadingStarts) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TTestForm f;
    if (rtl) f.Form.SetBiDiMode(bdRightToLeft);
    auto* group = f.Place<TGroupBox>(8, 8, 300, 80);
    group->SetText(u"Installation options");
    f.Form.HandleNeeded();
    // The frame's edges are grey; only the caption is dark.
    const std::array<int, 2> caption = DarkColumns(WindowOf(*group), ScaleOf(*group, 12));
    const int width = ScaleOf(*group, 300);
    EXPECT_GT(caption[1] - caption[0], ScaleOf(*group, 60));  // not cut to an ellipsis
    if (rtl)
      EXPECT_GT(caption[0], width / 2);
    else
      EXPECT_LT(caption[1], width / 2);
  }
}

TEST(ListControlsTest, TabMovesIntoAGroupAndOutAgain) {
  TTestForm f;
  auto* edit = f.Place<TEdit>(8, 8, 100, 21);
  auto* group = f.Place<TGroupBox>(8, 40, 200, 80);
  auto* box = f.Place<TCheckBox>(10, 20, 150, 17, group);
  auto* button = f.Place<TButton>(8, 130, 75, 25);
  edit->SetTabOrder(0);
  group->SetTabOrder(1);
  button->SetTabOrder(2);
  std::vector<TWinControl*> seen;
  f.Form.OnShow = [&](TObject*) {
    Later([&] {
      seen.push_back(f.Form.ActiveControl());
      PressKey(VK_TAB);
      Later([&] {
        seen.push_back(f.Form.ActiveControl());
        PressKey(VK_TAB);
        Later([&] {
          seen.push_back(f.Form.ActiveControl());
          f.Form.SetModalResult(mrOk);
        });
      });
    });
  };
  f.Form.ShowModal();
  EXPECT_EQ(seen, (std::vector<TWinControl*>{edit, box, button}));
}

TEST(ListControlsTest, AGroupsMnemonicFocusesWhereTabWouldEnterIt) {
  TTestForm f;
  auto* edit = f.Place<TEdit>(8, 8, 100, 21);
  auto* options = f.Place<TGroupBox>(8, 40, 200, 60);
  options->SetText(u"&Options");
  auto* box = f.Place<TCheckBox>(10, 20, 150, 17, options);
  auto* kind = f.Place<TRadioGroup>(8, 110, 200, 80);
  kind->SetText(u"&Kind");
  kind->Items()->SetText(u"Typical\nCustom");
  kind->SetItemIndex(1);
  auto* hidden = f.Place<TGroupBox>(220, 40, 100, 60);
  hidden->SetText(u"&Hidden");
  f.Place<TCheckBox>(10, 20, 80, 17, hidden);
  hidden->SetVisible(false);
  edit->SetTabOrder(0);
  std::vector<TWinControl*> seen;
  const auto alt = [](char16_t Letter) {
    PostMessageW(test::KeyboardFocus(), WM_SYSCHAR, Letter, 1 << 29);
  };
  f.Form.OnShow = [&](TObject*) {
    Later([&] {
      alt(u'o');
      Later([&] {
        seen.push_back(f.Form.ActiveControl());
        alt(u'K');
        Later([&] {
          seen.push_back(f.Form.ActiveControl());
          alt(u'h');  // a hidden group takes no mnemonic
          Later([&] {
            seen.push_back(f.Form.ActiveControl());
            f.Form.SetModalResult(mrOk);
          });
        });
      });
    });
  };
  f.Form.ShowModal();
  EXPECT_EQ(seen, (std::vector<TWinControl*>{box, kind->Buttons(1), kind->Buttons(1)}));
}

TEST(ListControlsTest, RadioGroupButtonsAreWindowsCheckedAsTheModelSays) {
  TTestForm f;
  auto* group = f.Place<TRadioGroup>(8, 8, 200, 100);
  group->Items()->SetText(u"Typical\nCompact\nCustom");
  group->SetItemIndex(1);
  int clicks = 0;
  group->OnClick = [&](TObject*) { ++clicks; };
  f.Form.HandleNeeded();
  auto states = [&] {
    std::vector<int> s;
    for (int i = 0; i < group->ButtonCount(); ++i) {
      HWND b = WindowOf(*group->Buttons(i));
      EXPECT_EQ(GetParent(b), WindowOf(*group));
      const auto style = static_cast<DWORD>(GetWindowLongPtrW(b, GWL_STYLE));
      // Checked, a tab stop, the start of a group.
      s.push_back((SendMessageW(b, BM_GETCHECK, 0, 0) == BST_CHECKED ? 100 : 0) +
                  (style & WS_TABSTOP ? 10 : 0) + (style & WS_GROUP ? 1 : 0));
    }
    return s;
  };
  EXPECT_EQ(states(), (std::vector<int>{1, 110, 0}));
  SendMessageW(WindowOf(*group->Buttons(2)), BM_CLICK, 0, 0);
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(states(), (std::vector<int>{1, 0, 110}));
  group->Items()->Delete(2);  // the checked item goes
  EXPECT_EQ(states(), (std::vector<int>{11, 0}));
  group->Items()->Add(u"Full");
  EXPECT_EQ(TextOf(WindowOf(*group->Buttons(2))), u"Full");
}

TEST(ListControlsTest, ArrowKeysMoveTheCheckWithinTheRadioGroup) {
  TTestForm f;
  auto* group = f.Place<TRadioGroup>(8, 8, 200, 100);
  group->Items()->SetText(u"A\nB\nC");
  group->SetItemIndex(0);
  std::vector<int> seen;
  f.Form.OnShow = [&](TObject*) {
    Later([&] {
      PressKey(VK_DOWN);
      Later([&] {
        seen.push_back(group->ItemIndex());
        PressKey(VK_DOWN);
        Later([&] {
          seen.push_back(group->ItemIndex());
          PressKey(VK_UP);
          Later([&] {
            seen.push_back(group->ItemIndex());
            seen.push_back(f.Form.ActiveControl() == group->Buttons(1));
            f.Form.SetModalResult(mrOk);
          });
        });
      });
    });
  };
  f.Form.ShowModal();
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 1, 1}));
}

TEST(ListControlsTest, RightToLeftMirrorsWhatTheSystemDrawsAndFollowsAChange) {
  TTestForm f;
  f.Form.SetBiDiMode(bdRightToLeft);
  auto* group = f.Place<TRadioGroup>(8, 8, 200, 100);
  group->Items()->SetText(u"A\nB");
  auto* bar = f.Place<TProgressBar>(8, 120, 200, 17);
  auto* list = f.Place<TListBox>(8, 140, 100, 50);
  auto* combo = f.Place<TComboBox>(120, 140, 100, 21);
  combo->Items()->Add(u"kept");
  combo->SetItemIndex(0);
  auto* checks = f.Place<TCheckListBox>(230, 140, 100, 50);
  f.Form.HandleNeeded();
  EXPECT_EQ(StyleOf(*group->Buttons(0)) & (BS_LEFTTEXT | BS_RIGHT), BS_LEFTTEXT | BS_RIGHT);
  // Mirrored: a bar that fills from the right, lists with their items at the right.
  EXPECT_TRUE(ExStyleOf(*bar) & WS_EX_LAYOUTRTL);
  EXPECT_TRUE(ExStyleOf(*list) & WS_EX_LAYOUTRTL);
  EXPECT_TRUE(ExStyleOf(*combo) & WS_EX_LAYOUTRTL);
  // Drawn by us, check box first in the reading order.
  EXPECT_EQ(ExStyleOf(*checks) & (WS_EX_LAYOUTRTL | WS_EX_RTLREADING), WS_EX_RTLREADING);
  f.Form.SetBiDiMode(bdLeftToRight);
  EXPECT_EQ(StyleOf(*group->Buttons(1)) & (BS_LEFTTEXT | BS_RIGHT), 0u);
  EXPECT_FALSE(ExStyleOf(*bar) & WS_EX_LAYOUTRTL);
  EXPECT_FALSE(ExStyleOf(*list) & WS_EX_LAYOUTRTL);
  EXPECT_FALSE(ExStyleOf(*combo) & WS_EX_LAYOUTRTL);  // made again for it
  EXPECT_EQ(SendMessageW(WindowOf(*combo), CB_GETCURSEL, 0, 0), 0);
  EXPECT_FALSE(ExStyleOf(*checks) & WS_EX_RTLREADING);
}

TEST(ListControlsTest, ProgressBarTakesTheWholeIntegerRange) {
  struct TCase {
    int Min, Max, Position;
  };
  const TCase cases[] = {
      {0, 100, 40},
      {0, 70000, 66000},
      {100000, 3000000, 2500000},
      {-50, 50, -10},
  };
  TTestForm f;
  auto* bar = f.Place<TProgressBar>(8, 8, 200, 17);
  f.Form.HandleNeeded();
  HWND window = WindowOf(*bar);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Max);
    bar->SetRange(c.Min, c.Max);
    bar->SetPosition(c.Position);
    PBRANGE range{};
    SendMessageW(window, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, c.Min);
    EXPECT_EQ(range.iHigh, c.Max);
    EXPECT_EQ(SendMessageW(window, PBM_GETPOS, 0, 0), c.Position);
  }
  bar->SetRange(0, 100000);
  bar->SetPosition(90000);
  bar->SetStep(30000);
  bar->StepIt();  // past the end: on from the start
  EXPECT_EQ(SendMessageW(window, PBM_GETPOS, 0, 0), 20000);
}

}  // namespace
}  // namespace vx
