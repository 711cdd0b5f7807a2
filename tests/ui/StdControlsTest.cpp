// The standard controls' own behaviour, without windows: what form streams set, check
// states that follow their items, radio buttons laid out in columns, a progress bar's range,
// a memo's lines and text, a combo box's picks.
#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "rtl/Exception.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/CheckListBox.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/Memo.h"
#include "ui/controls/ProgressBar.h"
#include "ui/controls/RadioGroup.h"
#include "ui/streams/FormLoader.h"

namespace vx {
namespace {

using test::Compile;

TEST(StdControlsTest, FormStreamSetsTheControlsAndRaisesNoClicks) {
  TMemoryFormResources source;
  source.Add(u"TBaseForm", Compile(R"(object F: TBaseForm
      object Options: TGroupBox
        Caption = '&Options'
        Width = 200
        object Backup: TCheckBox
          Caption = 'Backup'
        end
      end
      object Mode: TRadioGroup
        Caption = 'Mode'
        Columns = 2
        ItemIndex = 2
        Items.Strings = (
          'Typical'
          'Compact'
          'Custom')
        OnClick = ButtonClick
      end
      object Parts: TCheckListBox
        Items.Strings = ( 'Program' 'Help' )
        OnClickCheck = ButtonClick
      end
      object Notes: TMemo
        Lines.Strings = (
          'First line'
          ''
          'Third line')
        ReadOnly = True
        ScrollBars = ssVertical
        WordWrap = False
      end
      object Progress: TProgressBar
        Min = 200
        Max = 70000
        Position = 66000
        Step = 500
      end
      object Language: TComboBox
        Style = csDropDownList
        DropDownCount = 12
        Items.Strings = ( 'English' 'Deutsch' )
        ItemIndex = 1
        OnChange = ButtonClick
      end
    end)"));
  test::TBaseForm form;
  InitInheritedComponent(form, source);

  auto& options = dynamic_cast<TGroupBox&>(*form.FindComponent(u"Options"));
  auto& backup = dynamic_cast<TCheckBox&>(*form.FindComponent(u"Backup"));
  EXPECT_EQ(options.Text(), u"&Options");
  EXPECT_EQ(backup.Parent(), &options);

  auto& mode = dynamic_cast<TRadioGroup&>(*form.FindComponent(u"Mode"));
  EXPECT_EQ(mode.Columns(), 2);
  EXPECT_EQ(mode.ItemIndex(), 2);  // named before its items
  ASSERT_EQ(mode.ButtonCount(), 3);
  EXPECT_EQ(mode.Buttons(1)->Text(), u"Compact");
  EXPECT_TRUE(mode.Buttons(2)->Checked());
  EXPECT_EQ(form.FindComponent(u"Mode")->ComponentCount(), 3);  // the group owns its buttons

  auto& parts = dynamic_cast<TCheckListBox&>(*form.FindComponent(u"Parts"));
  ASSERT_EQ(parts.Items()->Count(), 2);
  EXPECT_FALSE(parts.Checked(1));
  EXPECT_TRUE(parts.ItemEnabled(1));

  auto& notes = dynamic_cast<TMemo&>(*form.FindComponent(u"Notes"));
  EXPECT_EQ(notes.Lines()->Count(), 3);
  EXPECT_EQ(notes.Text(), u"First line\r\n\r\nThird line");
  EXPECT_TRUE(notes.ReadOnly());
  EXPECT_EQ(notes.ScrollBars(), ssVertical);
  EXPECT_FALSE(notes.WordWrap());

  auto& progress = dynamic_cast<TProgressBar&>(*form.FindComponent(u"Progress"));
  EXPECT_EQ(progress.Min(), 200);  // above the default maximum until Max was read
  EXPECT_EQ(progress.Max(), 70000);
  EXPECT_EQ(progress.Position(), 66000);
  EXPECT_EQ(progress.Step(), 500);

  auto& language = dynamic_cast<TComboBox&>(*form.FindComponent(u"Language"));
  EXPECT_EQ(language.Style(), csDropDownList);
  EXPECT_EQ(language.DropDownCount(), 12);
  EXPECT_EQ(language.ItemIndex(), 1);

  EXPECT_EQ(form.Clicks, 0);
  parts.ClickCheck(0);
  mode.Buttons(0)->Click();
  language.Pick(0);
  EXPECT_EQ(form.Clicks, 3);
}

TEST(StdControlsTest, ProgressBarRangeInTheStreamIsCheckedOnceRead) {
  TMemoryFormResources source;
  source.Add(u"TBaseForm", Compile(R"(object F: TBaseForm
      object P: TProgressBar
        Min = 10
        Max = 5
      end
    end)"));
  test::TBaseForm form;
  EXPECT_THROW(InitInheritedComponent(form, source), EInvalidOperation);
}

// Each step runs on the list; the check states are read back in order.
TEST(StdControlsTest, CheckStatesFollowTheirItems) {
  struct TCase {
    const char* What;
    std::function<void(TStringList&)> Change;
    std::vector<bool> Checked;
    std::vector<bool> Enabled;
  };
  // Before each change: a, b (checked), c (disabled).
  const TCase cases[] = {
      {"insert before",
       [](TStringList& l) { l.Insert(0, u"z"); },
       {false, false, true, false},
       {true, true, true, false}},
      {"delete before", [](TStringList& l) { l.Delete(0); }, {true, false}, {true, false}},
      {"add sorted",
       [](TStringList& l) { l.SetSorted(true), l.Add(u"B0"); },
       {false, true, false, false},
       {true, true, true, false}},
      {"sort descending",
       [](TStringList& l) {
         l.CustomSort([](TStringList& s, int i, int j) {
           return -s.CompareStrings(s.Strings(i), s.Strings(j));
         });
       },
       {false, true, false},
       {false, true, true}},
      {"rewritten in place (translated)",
       [](TStringList& l) { l.SetStrings(1, u"B"); },
       {false, true, false},
       {true, true, false}},
      {"cleared and filled again",
       [](TStringList& l) { l.SetText(u"x\ny"); },
       {false, false},
       {true, true}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TCheckListBox list;
    list.Items()->SetText(u"a\nb\nc");
    list.SetChecked(1, true);
    list.SetItemEnabled(2, false);
    c.Change(*list.Items());
    std::vector<bool> checked, enabled;
    for (int i = 0; i < list.Items()->Count(); ++i) {
      checked.push_back(list.Checked(i));
      enabled.push_back(list.ItemEnabled(i));
    }
    EXPECT_EQ(checked, c.Checked);
    EXPECT_EQ(enabled, c.Enabled);
  }
}

TEST(StdControlsTest, ClickCheckTogglesEnabledItemsOnly) {
  TCheckListBox list;
  list.Items()->SetText(u"a\nb");
  list.SetItemEnabled(1, false);
  int events = 0;
  list.OnClickCheck = [&](TObject*) { ++events; };
  EXPECT_TRUE(list.ClickCheck(0));
  EXPECT_TRUE(list.Checked(0));
  EXPECT_FALSE(list.ClickCheck(1));
  EXPECT_FALSE(list.Checked(1));
  EXPECT_FALSE(list.ClickCheck(2));
  EXPECT_EQ(events, 1);
  list.SetChecked(1, true);  // the program may still check a disabled item
  EXPECT_TRUE(list.Checked(1));
  EXPECT_EQ(events, 1);
  EXPECT_THROW(list.Checked(2), EStringListError);
  EXPECT_THROW(list.SetItemEnabled(-1, true), EStringListError);
}

TEST(StdControlsTest, RadioButtonsFillColumnsTopToBottom) {
  struct TCase {
    int Count, Columns;
    bool Mirrored;
    // Left, top, width, height of the first and of the last button.
    std::array<int, 4> First, Last;
  };
  // A 210 x 100 group: the caption line of Tahoma 8 takes 14 units, the buttons share 81
  // below it and 200 across.
  const TCase cases[] = {
      {3, 1, false, {8, 15, 200, 27}, {8, 69, 200, 27}},
      {5, 2, false, {8, 15, 100, 27}, {108, 42, 100, 27}},
      {5, 2, true, {102, 15, 100, 27}, {2, 42, 100, 27}},
      {2, 4, false, {8, 15, 50, 81}, {58, 15, 50, 81}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Count << " in " << c.Columns);
    TRadioGroup group;
    group.SetBounds(0, 0, 210, 100);
    group.SetColumns(c.Columns);
    for (int i = 0; i < c.Count; ++i) group.Items()->Add(u"item");
    if (c.Mirrored) group.FlipChildren(true);
    auto bounds = [](const TControl* b) {
      return std::array<int, 4>{b->Left(), b->Top(), b->Width(), b->Height()};
    };
    EXPECT_EQ(bounds(group.Buttons(0)), c.First);
    EXPECT_EQ(bounds(group.Buttons(c.Count - 1)), c.Last);
  }
}

TEST(StdControlsTest, RadioGroupChecksOneButtonAndTheKeyboardEntersThere) {
  TRadioGroup group;
  group.Items()->SetText(u"a\nb\nc");
  int clicks = 0;
  group.OnClick = [&](TObject*) { ++clicks; };
  auto tabStops = [&] {
    std::vector<bool> stops;
    for (int i = 0; i < group.ButtonCount(); ++i) stops.push_back(group.Buttons(i)->TabStop());
    return stops;
  };
  EXPECT_EQ(group.ItemIndex(), -1);
  EXPECT_EQ(tabStops(), (std::vector<bool>{true, false, false}));
  group.Buttons(2)->Click();
  EXPECT_EQ(group.ItemIndex(), 2);
  EXPECT_TRUE(group.Buttons(2)->Checked());
  EXPECT_FALSE(group.Buttons(0)->Checked());
  EXPECT_EQ(tabStops(), (std::vector<bool>{false, false, true}));
  group.Buttons(2)->Click();  // already checked: no change, no event
  group.SetItemIndex(7);      // outside: none
  EXPECT_EQ(group.ItemIndex(), -1);
  group.SetItemIndex(1);
  EXPECT_EQ(clicks, 3);
  group.Buttons(0)->SetEnabled(false);
  group.Buttons(0)->Click();
  EXPECT_EQ(group.ItemIndex(), 1);
  // Fewer items: the checked one went, so none is checked.
  group.Items()->Delete(2);
  group.Items()->Delete(1);
  EXPECT_EQ(group.ButtonCount(), 1);
  EXPECT_EQ(group.ComponentCount(), 1);
  EXPECT_EQ(group.ItemIndex(), -1);
}

TEST(StdControlsTest, ProgressBarKeepsPositionInRange) {
  struct TCase {
    const char* What;
    std::function<void(TProgressBar&)> Act;
    int Min, Max, Position;
  };
  // Each starts from 0..100 at 50, step 10.
  const TCase cases[] = {
      {"position above", [](TProgressBar& p) { p.SetPosition(101); }, 0, 100, 100},
      {"position below", [](TProgressBar& p) { p.SetPosition(-1); }, 0, 100, 0},
      {"max below position", [](TProgressBar& p) { p.SetMax(40); }, 0, 40, 40},
      {"min above position", [](TProgressBar& p) { p.SetMin(60); }, 60, 100, 60},
      {"beyond 16 bits",
       [](TProgressBar& p) { p.SetRange(0, 3'000'000), p.SetPosition(2'500'000); }, 0, 3'000'000,
       2'500'000},
      {"step", [](TProgressBar& p) { p.StepIt(); }, 0, 100, 60},
      {"step past the end starts over", [](TProgressBar& p) { p.SetPosition(95), p.StepIt(); }, 0,
       100, 5},
      {"step by stops at the end", [](TProgressBar& p) { p.StepBy(80); }, 0, 100, 100},
      {"step by backwards", [](TProgressBar& p) { p.StepBy(-80); }, 0, 100, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TProgressBar bar;
    bar.SetPosition(50);
    c.Act(bar);
    EXPECT_EQ(bar.Min(), c.Min);
    EXPECT_EQ(bar.Max(), c.Max);
    EXPECT_EQ(bar.Position(), c.Position);
  }
  TProgressBar bar;
  EXPECT_THROW(bar.SetMax(-1), EInvalidOperation);
  EXPECT_EQ(bar.Max(), 100);
}

TEST(StdControlsTest, MemoTextIsItsLinesAndTypingKeepsWhatWasTyped) {
  TMemo memo;
  int changes = 0;
  memo.OnChange = [&](TObject*) { ++changes; };
  memo.Lines()->Add(u"one");
  memo.Lines()->Add(u"two");
  EXPECT_EQ(memo.Text(), u"one\r\ntwo");
  EXPECT_EQ(changes, 0);  // the program's changes are no user's
  // The box holds a line break after the last line while the user types on.
  memo.Change(u"one\r\ntwo\r\n");
  EXPECT_EQ(memo.Text(), u"one\r\ntwo\r\n");
  EXPECT_EQ(memo.Lines()->CommaText(), u"one,two");
  memo.Change(u"one\r\ntwo\r\n");
  EXPECT_EQ(changes, 1);
  memo.Lines()->SetStrings(0, u"1");
  EXPECT_EQ(memo.Text(), u"1\r\ntwo");
}

TEST(StdControlsTest, ComboBoxPicksAndTyping) {
  TComboBox combo;
  combo.Items()->SetText(u"Red\nGreen");
  std::vector<std::string> events;
  combo.OnChange = [&](TObject*) { events.push_back("change"); };
  combo.OnClick = [&](TObject*) { events.push_back("click"); };
  combo.Pick(1);
  EXPECT_EQ(combo.ItemIndex(), 1);
  EXPECT_EQ(combo.Text(), u"Green");
  combo.Pick(5);  // no such item: nothing happens
  combo.Change(u"re");
  EXPECT_EQ(combo.ItemIndex(), -1);
  combo.Change(u"red");  // the items compare without letter case
  EXPECT_EQ(combo.ItemIndex(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"change", "click", "change", "change"}));
}

}  // namespace
}  // namespace vx
