#include "ui/streams/FormLoader.h"

#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/Label.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/PageControl.h"

namespace vx {
namespace {

using test::Compile;

class FormLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const TBuiltinFormStream& s : kSampleForms) Sample.Add(s.ClassName, s.Data);
  }
  TMemoryFormResources Sample;
};

TEST_F(FormLoaderTest, CreatesComponentsAndSetsEveryKindOfValue) {
  test::TSampleForm form;
  InitInheritedComponent(form, Sample);
  EXPECT_EQ(form.Name(), u"SampleForm");
  EXPECT_EQ(form.Text(), u"Sample form");
  EXPECT_EQ(form.Height(), 320);
  EXPECT_EQ(form.Position(), poScreenCenter);
  EXPECT_EQ(form.Color(), clBtnFace);
  EXPECT_EQ(form.Font()->Style(), (TFontStyles{fsBold, fsItalic}));
  ASSERT_EQ(form.ComponentCount(), 7);

  auto& label = dynamic_cast<TLabel&>(*form.FindComponent(u"TitleLabel"));
  auto& edit = dynamic_cast<TEdit&>(*form.FindComponent(u"NameEdit"));
  EXPECT_EQ(label.Text(), u"Gr\u00F6\u00DFe \u20AC 'quoted'");
  EXPECT_EQ(label.Parent(), &form);
  EXPECT_EQ(label.FocusControl(), &edit);  // references are fixed up after loading
  EXPECT_EQ(form.ActiveControl(), &edit);

  auto& list = dynamic_cast<TListBox&>(*form.FindComponent(u"Languages"));
  EXPECT_EQ(list.Items()->CommaText(), u"English,German");
  EXPECT_EQ(list.ItemIndex(), 1);

  auto& ok = dynamic_cast<TButton&>(*form.FindComponent(u"OkButton"));
  EXPECT_TRUE(ok.Default());
  ok.Click();  // bound by name to the form's published handler
  EXPECT_EQ(form.Clicks, 1);
  EXPECT_EQ(form.Components(4)->Name(), u"");
  EXPECT_EQ(form.Components(5)->ClassName(), u"TButton");

  auto& c = dynamic_cast<test::TSampleColumns&>(*form.FindComponent(u"Columns"));
  EXPECT_EQ(c.Ratio(), 1.5);
  EXPECT_EQ(c.Small(), 0.25);
  EXPECT_EQ(c.Money(), 12.5);
  EXPECT_EQ(c.When(), 45000.5);
  EXPECT_EQ(c.Exact(), 0.1);
  EXPECT_EQ(c.Big(), 12345678901234);
  EXPECT_EQ(c.Data(), (std::u16string{0, 0xFF, 0x10}));
  EXPECT_EQ(c.Wide(), u"\u00DCn\u00EFcode");
  EXPECT_EQ(c.Letter(), 'z');
  EXPECT_EQ(c.Mask(), 0xFFFFFFF0u);
  EXPECT_EQ(c.Link(), nullptr);
  ASSERT_EQ(c.Items()->Count(), 2);
  auto& second = dynamic_cast<test::TSampleColumn&>(*c.Items()->Items(1));
  EXPECT_EQ(second.Caption(), u"Size");
  EXPECT_EQ(second.Width(), 50);
  EXPECT_EQ(form.ComponentState(), TComponentState{});
}

TEST_F(FormLoaderTest, InheritedFormReadsTheBaseStreamFirst) {
  TMemoryFormResources source;
  source.Add(u"TBaseForm", Compile(R"(object BaseForm: TBaseForm
      Caption = 'Base'
      Width = 100
      object Ok: TButton
        Caption = 'OK'
        Left = 1
      end
    end)"));
  source.Add(u"TMiddleForm", Compile(R"(inherited MiddleForm: TMiddleForm
      Caption = 'Middle'
      inherited Ok: TButton
        Left = 2
      end
      object Cancel: TButton
        Caption = 'Cancel'
      end
    end)"));
  test::TDerivedForm derived;  // no stream of its own: the chain stops below it
  EXPECT_THROW(InitInheritedComponent(derived, source), EResNotFound);
  EXPECT_EQ(derived.ComponentCount(), 0);

  test::TMiddleForm form;
  InitInheritedComponent(form, source);
  ASSERT_EQ(form.ComponentCount(), 2);
  auto& ok = dynamic_cast<TButton&>(*form.FindComponent(u"Ok"));
  EXPECT_EQ(form.Text(), u"Middle");
  EXPECT_EQ(form.Width(), 100);
  EXPECT_EQ(ok.Text(), u"OK");
  EXPECT_EQ(ok.Left(), 2);
  EXPECT_EQ(form.Name(), u"BaseForm");  // the first stream names the root
}

TEST_F(FormLoaderTest, BadDescriptionsRaiseReadErrorsNamingThePlace) {
  struct Case {
    const char* Text;
    const char16_t* Message;
  };
  const Case cases[] = {
      {"object F: TBaseForm\n object X: TNoSuchControl\n end\nend",
       u"Class TNoSuchControl not found"},
      {"object F: TBaseForm\n object B: TButton\n Colour = clRed\n end\nend",
       u"Error reading B.Colour: Property Colour does not exist"},
      {"object F: TBaseForm\n object B: TButton\n OnClick = Missing\n end\nend",
       u"Error reading B.OnClick: Method Missing not found"},
      {"object F: TBaseForm\n object B: TButton\n Align = alMiddle\n end\nend",
       u"Error reading B.Align: Invalid property value"},
      {"object F: TBaseForm\n object B: TButton\n Left = 3000000000\n end\nend",
       u"Error reading B.Left: Range check error"},
      {"object F: TBaseForm\n object L: TLabel\n FocusControl = Nowhere\n end\nend",
       u"Unresolved reference to Nowhere"},
      {"object F: TBaseForm\n inherited B: TButton\n end\nend", u"Ancestor for 'B' not found"},
  };
  for (const Case& c : cases) {
    TMemoryFormResources source;
    source.Add(u"TBaseForm", Compile(c.Text));
    test::TBaseForm form;
    try {
      InitInheritedComponent(form, source);
      ADD_FAILURE() << c.Text;
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

// An inherited record nested under its own child would make the parents a cycle: refused
// as a read error, the controls stay where the base stream put them, and the form is whole.
TEST_F(FormLoaderTest, InheritedRecordUnderItselfIsAReadError) {
  const char* const base = R"(object BaseForm: TBaseForm
      object Outer: TGroupBox
        object Inner: TGroupBox
          object Ok: TButton
          end
        end
      end
    end)";
  // Each record keeps the parent it has, up to the last one, which puts Outer inside itself.
  const char* const middles[] = {
      R"(inherited MiddleForm: TMiddleForm
          inherited Outer: TGroupBox
            inherited Outer: TGroupBox
            end
          end
        end)",
      R"(inherited MiddleForm: TMiddleForm
          inherited Outer: TGroupBox
            inherited Inner: TGroupBox
              inherited Outer: TGroupBox
              end
            end
          end
        end)",
      R"(inherited MiddleForm: TMiddleForm
          inherited Outer: TGroupBox
            inherited Inner: TGroupBox
              inherited Ok: TButton
                inherited Outer: TGroupBox
                end
              end
            end
          end
        end)",
  };
  for (const char* middle : middles) {
    TMemoryFormResources source;
    source.Add(u"TBaseForm", Compile(base));
    source.Add(u"TMiddleForm", Compile(middle));
    test::TMiddleForm form;
    try {
      InitInheritedComponent(form, source);
      ADD_FAILURE() << middle;
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(),
                u"Control Outer cannot be placed on itself or on a control inside it");
    }
    auto& outer = dynamic_cast<TWinControl&>(*form.FindComponent(u"Outer"));
    auto& inner = dynamic_cast<TWinControl&>(*form.FindComponent(u"Inner"));
    auto& ok = dynamic_cast<TControl&>(*form.FindComponent(u"Ok"));
    EXPECT_EQ(outer.Parent(), &form);
    EXPECT_EQ(inner.Parent(), &outer);
    EXPECT_EQ(GetParentForm(&ok), &form);
    EXPECT_EQ(form.ComponentState(), TComponentState{});
  }
}

// Components a form creates from its streams are capped; those the form had count too.
TEST_F(FormLoaderTest, TooManyComponentsIsAReadError) {
  struct Case {
    int Buttons;
    bool Refused;
  };
  const Case cases[] = {{kMaxFormComponents - 1, false}, {kMaxFormComponents, true}};
  for (const Case& c : cases) {
    std::string text = "object BaseForm: TBaseForm\n";
    for (int i = 0; i < c.Buttons; ++i) text += " object : TButton\n end\n";
    TMemoryFormResources source;
    source.Add(u"TBaseForm", Compile(text + "end\n"));
    test::TBaseForm form;
    form.Add(std::make_unique<TLabel>());
    try {
      InitInheritedComponent(form, source);
      EXPECT_FALSE(c.Refused);
      EXPECT_EQ(form.ComponentCount(), kMaxFormComponents);
    } catch (const EReadError& e) {
      EXPECT_TRUE(c.Refused);
      EXPECT_EQ(e.Message(), u"Form stream creates more than 4096 components");
    }
  }
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// A form whose destroy handler is its own method and reads its own member.
class TOwnDestroyForm : public TForm {
 public:
  ~TOwnDestroyForm() override { DoDestroy(); }
  void FormDestroy(TObject*) { Seen.push_back(static_cast<int>(Items.size())); }
  std::vector<int> Items{1, 2, 3};
  static inline std::vector<int> Seen;
};

TEST(FormDestroyTest, OwnHandlerRunsOnceWhileTheFormIsWhole) {
  TOwnDestroyForm::Seen.clear();
  {
    TOwnDestroyForm form;
    form.OnDestroy = [&form](TObject* Sender) { form.FormDestroy(Sender); };
  }
  // Once, from the descendant's destructor; the base's call finds nothing left to raise.
  EXPECT_EQ(TOwnDestroyForm::Seen, std::vector<int>{3});
}

}  // namespace
}  // namespace vx
