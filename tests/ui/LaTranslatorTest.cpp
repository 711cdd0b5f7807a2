#include "ui/controls/LaTranslator.h"

#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "ui/controls/Label.h"
#include "ui/controls/ListBox.h"
#include "ui/streams/FormLoader.h"

namespace vx {
namespace {

using test::Compile;

// Each test starts from the program-start settings and restores them.
class TranslatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TranslateKinds = tkStrings;
    TranslateFormPosition = false;
    SetLaDirectionMemory(false);
  }
  void TearDown() override {
    TranslateKinds = 0;
    OnQueryTranslate = nullptr;
    OnTranslated = nullptr;
    SetLaDirectionMemory(false);
  }
  // Creates Form from the English stream Text of its class.
  template <class T>
  std::unique_ptr<T> Load(const char* Text) {
    TMemoryFormResources english;
    auto form = std::make_unique<T>();
    english.Add(form->ClassName(), Compile(Text));
    InitInheritedComponent(*form, english);
    return form;
  }
  TButton& Button(TComponent& Form, const char16_t* Name) {
    return dynamic_cast<TButton&>(*Form.FindComponent(Name));
  }

  TMemoryFormResources German;
};

TEST_F(TranslatorTest, SampleFormsFollowTheCompiledTranslation) {
  TMemoryFormResources english, german;
  for (const TBuiltinFormStream& s : kSampleForms) english.Add(s.ClassName, s.Data);
  for (const TBuiltinFormStream& s : kSampleFormsDeu) german.Add(s.ClassName, s.Data);
  test::TSampleForm form;
  InitInheritedComponent(form, english);
  auto& list = dynamic_cast<TListBox&>(*form.FindComponent(u"Languages"));
  const int changes = dynamic_cast<TLabel&>(*form.FindComponent(u"TitleLabel")).TextChanges();

  RetranslateAll(german, {});
  EXPECT_EQ(form.Text(), u"Beispielformular");
  EXPECT_EQ(dynamic_cast<TLabel&>(*form.FindComponent(u"TitleLabel")).Text(), u"Gr\u00F6\u00DFe");
  EXPECT_EQ(dynamic_cast<TLabel&>(*form.FindComponent(u"TitleLabel")).TextChanges(), changes + 1);
  EXPECT_EQ(list.Items()->CommaText(), u"Englisch,Deutsch");
  EXPECT_EQ(list.ItemIndex(), 1);  // the selection survives the item rewrite
  RetranslateAll(english, {});
  EXPECT_EQ(form.Text(), u"Sample form");
  EXPECT_EQ(list.Items()->CommaText(), u"English,German");
}

TEST_F(TranslatorTest, InheritedFormIsTranslatedBaseFirstSoDerivedValuesWin) {
  auto form = Load<test::TBaseForm>("object F: TBaseForm\n object Ok: TButton\n end\nend");
  test::TDerivedForm derived;
  derived.Add(std::make_unique<TButton>())->SetName(u"Ok");
  std::vector<std::u16string> order;
  OnTranslated = [&](TComponent*, TObject* target, const TPropInfo*) {
    order.push_back(static_cast<TButton*>(target)->Text());
  };
  German.Add(u"TBaseForm",
             Compile("object F: TBaseForm\n object Ok: TButton\n Caption = 'Base'\n end\nend"));
  German.Add(
      u"TMiddleForm",
      Compile("inherited F: TMiddleForm\n inherited Ok: TButton\n Caption = 'Middle'\n end\nend"));
  German.Add(
      u"TDerivedForm",
      Compile(
          "inherited F: TDerivedForm\n inherited Ok: TButton\n Caption = 'Derived'\n end\nend"));
  TLaTranslator translator(German);
  translator.Translate(derived);
  EXPECT_EQ(order, (std::vector<std::u16string>{u"Base", u"Middle", u"Derived"}));
  EXPECT_EQ(Button(derived, u"Ok").Text(), u"Derived");
}

TEST_F(TranslatorTest, ClassChainStopsAtTheFirstClassWithoutAStream) {
  test::TDerivedForm derived;
  derived.SetText(u"English");
  German.Add(u"TBaseForm", Compile("object F: TBaseForm\n Caption = 'Base'\nend"));
  German.Add(u"TDerivedForm", Compile("object F: TDerivedForm\n Caption = 'Derived'\nend"));
  std::vector<std::u16string> seen;
  OnTranslated = [&](TComponent*, TObject*, const TPropInfo*) { seen.push_back(derived.Text()); };
  TLaTranslator(German).Translate(derived);
  EXPECT_EQ(seen, std::vector<std::u16string>{u"Derived"});  // TMiddleForm has none
}

TEST_F(TranslatorTest, UnknownComponentIsSkippedWithItsChildren) {
  auto form = Load<test::TBaseForm>(R"(object F: TBaseForm
      object Panel: TWinControl
        object Ok: TButton
          Caption = 'OK'
        end
      end
    end)");
  German.Add(u"TBaseForm", Compile(R"(object F: TBaseForm
      object Gone: TWinControl
        Hint = 'x'
        object Inner: TButton
          Caption = 'Nein'
        end
        object Ok: TButton
          Caption = 'Nein'
        end
      end
      object Panel: TWinControl
        object Ok: TButton
          Caption = 'Ja'
        end
      end
    end)"));
  RetranslateAll(German, {});
  EXPECT_EQ(Button(*form, u"Ok").Text(), u"Ja");
}

TEST_F(TranslatorTest, UnnamedComponentsMatchByOrderAndTheCountRunsAcrossForms) {
  const char* text = "object F: TBaseForm\n object : TButton\n end\n object : TButton\n end\nend";
  auto first = Load<test::TBaseForm>(text);
  auto second = Load<test::TBaseForm>(text);
  German.Add(u"TBaseForm", Compile(R"(object F: TBaseForm
      object : TButton
        Caption = 'A'
      end
      object : TButton
        Caption = 'B'
      end
    end)"));
  RetranslateAll(German, {});
  auto caption = [](TComponent& f, int i) {
    return static_cast<TButton*>(f.Components(i))->Text();
  };
  EXPECT_EQ(caption(*first, 0), u"A");
  EXPECT_EQ(caption(*first, 1), u"B");
  // The second form's records count on from 2: there is no third unnamed button.
  EXPECT_EQ(caption(*second, 0), u"");
  EXPECT_EQ(caption(*second, 1), u"");
}

TEST_F(TranslatorTest, EqualValuesAreNotWritten) {
  auto form =
      Load<test::TBaseForm>("object F: TBaseForm\n object Ok: TButton\n Caption = 'OK'\n end\nend");
  German.Add(
      u"TBaseForm",
      Compile(
          "object F: TBaseForm\n object Ok: TButton\n Caption = 'OK'\n Hint = 'Go'\n end\nend"));
  std::vector<std::u16string_view> written;
  OnTranslated = [&](TComponent*, TObject*, const TPropInfo* info) {
    written.push_back(info->Name);
  };
  RetranslateAll(German, {});
  EXPECT_EQ(written, std::vector<std::u16string_view>{u"Hint"});
}

TEST_F(TranslatorTest, IntegersOnlyWhenTheDirectionChangedAndNeverTheFormsPosition) {
  auto form = Load<test::TBaseForm>(
      "object F: TBaseForm\n Left = 10\n Top = 10\n Width = 300\n object Ok: TButton\n Width = "
      "75\n end\nend");
  German.Add(u"TBaseForm", Compile("object F: TBaseForm\n Left = 20\n Top = 20\n Width = 400\n "
                                   "object Ok: TButton\n Width = 90\n end\nend"));
  RetranslateAll(German, {});
  EXPECT_EQ(Button(*form, u"Ok").Width(), 75);
  EXPECT_EQ(form->Width(), 300);

  RetranslateAll(German, {.CurrentRightToLeft = true});  // left to right -> right to left
  EXPECT_TRUE(LaDirectionMemory());
  EXPECT_EQ(Button(*form, u"Ok").Width(), 90);
  EXPECT_EQ(form->Width(), 400);
  EXPECT_EQ(form->Left(), 10);
  EXPECT_EQ(form->Top(), 10);

  Button(*form, u"Ok").SetWidth(75);
  RetranslateAll(German, {.CurrentRightToLeft = true});  // no change this time
  EXPECT_EQ(Button(*form, u"Ok").Width(), 75);

  TranslateFormPosition = true;
  TranslateKinds = 0;
  RetranslateAll(German, {.CurrentRightToLeft = true});
  EXPECT_EQ(form->Left(), 20);
}

TEST_F(TranslatorTest, ValuesAreAppliedByTheirTypesMeaning) {
  auto form = Load<test::TBaseForm>(
      "object F: TBaseForm\n object Ok: TButton\n Align = alNone\n Caption = 'OK'\n end\nend");
  TranslateKinds = 0;  // every kind
  German.Add(u"TBaseForm", Compile(R"(object F: TBaseForm
      object Ok: TButton
        Align = alRight
        Color = clRed
        Cursor = 7
        Caption = Identifier
        Hint = 12
        Tag = 'text'
        Left = 1.5d
        Top = 123456789012
        Font.Style = [fsBold]
        Visible = False
      end
    end)"));
  RetranslateAll(German, {});
  TButton& ok = Button(*form, u"Ok");
  EXPECT_EQ(ok.Align(), alRight);  // enumeration by identifier
  EXPECT_EQ(ok.Color(), clRed);    // integer through the identifier map
  EXPECT_EQ(ok.Cursor(), 7);
  EXPECT_EQ(ok.Text(), u"OK");  // an identifier means nothing to a string
  EXPECT_EQ(ok.Hint(), u"");    // a number is no string
  EXPECT_EQ(ok.Tag(), 0);       // a string is no integer
  EXPECT_EQ(ok.Left(), 0);      // dates, 64-bit integers and sets are never applied
  EXPECT_EQ(ok.Top(), 0);
  EXPECT_EQ(ok.Font()->Style(), TFontStyles{});
  EXPECT_FALSE(ok.Visible());  // Boolean
}

TEST_F(TranslatorTest, ListLongerThanTheLiveListReplacesOnlyExistingItems) {
  auto form = Load<test::TBaseForm>(
      "object F: TBaseForm\n object L: TListBox\n Items.Strings = ( 'a' 'b' )\n end\nend");
  German.Add(
      u"TBaseForm",
      Compile(
          "object F: TBaseForm\n object L: TListBox\n Items.Strings = ( 'A' 'B' 'C' )\n end\nend"));
  RetranslateAll(German, {});
  EXPECT_EQ(dynamic_cast<TListBox&>(*form->FindComponent(u"L")).Items()->CommaText(), u"A,B");
}

TEST_F(TranslatorTest, OutOfRangeIntegerEndsThePassWithTheComponentAndProperty) {
  auto form = Load<test::TBaseForm>("object F: TBaseForm\n object Ok: TButton\n end\nend");
  TranslateKinds = 0;
  German.Add(u"TBaseForm",
             Compile("object F: TBaseForm\n object Ok: TButton\n Font.Charset = 300\n end\nend"));
  try {
    RetranslateAll(German, {});
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Could not translate TFont.Font.Charset: Range check error");
  }
}

TEST_F(TranslatorTest, FilterRulesAndTheQueryHook) {
  auto form = Load<test::TBaseForm>(
      "object F: TBaseForm\n Caption = 'a'\n object Ok: TButton\n Caption = 'b'\n end\nend");
  German.Add(u"TBaseForm", Compile(R"(object F: TBaseForm
      Caption = 'A'
      Font.Charset = ARABIC_CHARSET
      object Ok: TButton
        Caption = 'B'
        Font.Charset = ARABIC_CHARSET
      end
    end)"));
  std::vector<std::u16string> asked;
  OnQueryTranslate = [&](TComponent* root, TObject* target, const TPropInfo* info, bool& skip,
                         const TValue& now, const TValue& current) {
    asked.push_back(std::u16string(info->Name) + u"=" + now.AsString() + u"/" + current.AsString());
    if (target == root) skip = true;  // keep the form's own caption
  };
  RetranslateAll(German, {});
  EXPECT_EQ(form->Text(), u"a");
  EXPECT_EQ(Button(*form, u"Ok").Text(), u"B");
  // Font.Charset is not the exact name "Charset": the kind filter applies and drops it.
  EXPECT_EQ(Button(*form, u"Ok").Font()->Charset(), 1);
  EXPECT_EQ(asked, (std::vector<std::u16string>{u"Caption=A/a", u"Charset=178/1", u"Caption=B/b",
                                                u"Charset=178/1"}));
}

TEST_F(TranslatorTest, CollectionsMatchItemsByIndexAndRejectNonClassProperties) {
  auto form = Load<test::TBaseForm>(R"(object F: TBaseForm
      object C: TSampleColumns
        Items = < item Caption = 'Name' end >
      end
    end)");
  German.Add(u"TBaseForm", Compile(R"(object F: TBaseForm
      object C: TSampleColumns
        Items = < item Caption = 'Name_DE' end item [1] Caption = 'Extra' end >
      end
    end)"));
  RetranslateAll(German, {});
  auto& columns = dynamic_cast<test::TSampleColumns&>(*form->FindComponent(u"C"));
  ASSERT_EQ(columns.Items()->Count(), 1);  // the translator never creates items
  EXPECT_EQ(static_cast<test::TSampleColumn*>(columns.Items()->Items(0))->Caption(), u"Name_DE");

  German.Add(u"TBaseForm", Compile("object F: TBaseForm\n Caption = < item end >\nend"));
  try {
    RetranslateAll(German, {});
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"Invalid data");
  }
}

TEST_F(TranslatorTest, DamagedSatelliteStreamChangesNothing) {
  auto form = Load<test::TBaseForm>(
      "object F: TBaseForm\n Caption = 'a'\n object Ok: TButton\n Caption = 'b'\n end\nend");
  std::vector<uint8_t> good = Compile(
      "object F: TBaseForm\n Caption = 'A'\n object Ok: TButton\n Caption = 'B'\n end\nend");
  good.resize(good.size() - 3);
  German.Add(u"TBaseForm", good);
  EXPECT_THROW(RetranslateAll(German, {}), EReadError);
  EXPECT_EQ(form->Text(), u"a");
  EXPECT_EQ(Button(*form, u"Ok").Text(), u"b");

  German.Add(u"TBaseForm", {'N', 'O', 'P', 'E'});  // another signature is ignored
  RetranslateAll(German, {});
  EXPECT_EQ(form->Text(), u"a");
}

TEST_F(TranslatorTest, LayoutsAreMirroredWhenAskedAndTheLanguageIsRightToLeft) {
  auto form = Load<test::TBaseForm>(
      "object F: TBaseForm\n ClientWidth = 400\n object Ok: TButton\n Left = 10\n Width = 90\n "
      "Align = alLeft\n end\nend");
  RetranslateAll(German, {.CurrentRightToLeft = true, .Flags = lsMirrorLayouts});
  EXPECT_EQ(Button(*form, u"Ok").Left(), 300);
  EXPECT_EQ(Button(*form, u"Ok").Align(), alRight);
  RetranslateAll(German, {.PreviousRightToLeft = true, .Flags = lsMirrorLayouts});
  EXPECT_EQ(Button(*form, u"Ok").Left(), 10);
  RetranslateAll(German, {.CurrentRightToLeft = true});  // without the flag: no mirroring
  EXPECT_EQ(Button(*form, u"Ok").Left(), 10);
}

TEST(TranslatorModulesTest, RegisterKeepsOneModulePerClassAndFindAsksInOrder) {
  TLaModules modules;
  modules.Register<TLaStringsModule>();
  modules.Register<TLaStringsModule>();
  EXPECT_EQ(modules.Count(), 1);
  TStringList list;
  TButton button;
  EXPECT_EQ(modules.Find(&list), modules.Items(0));
  EXPECT_EQ(modules.Find(&button), nullptr);
  EXPECT_EQ(LaTranslatorModules().Count(), 1);
}

}  // namespace
}  // namespace vx
