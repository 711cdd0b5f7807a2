#include "ui/model/Component.h"

#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "ui/controls/Button.h"
#include "ui/controls/Form.h"
#include "ui/controls/Label.h"
#include "ui/controls/PageControl.h"
#include "ui/model/PropAccess.h"

namespace vx {
namespace {

// Records the removals reported to it.
class TWatcher : public TComponent {
  VX_COMPONENT(TWatcher, TComponent)

 public:
  void Notification(TComponent* Component, TOperation Operation) override {
    TComponent::Notification(Component, Operation);
    if (Operation == opRemove) Removed.push_back(Component->Name());
  }
  std::vector<std::u16string> Removed;
};

}  // namespace

VX_CLASS_INFO(TWatcher, {});

namespace {

TEST(ComponentTest, OwnerKeepsCreationOrderAndFindsByNameIgnoringCase) {
  TForm form;
  auto* a = form.Add(std::make_unique<TButton>());
  a->SetName(u"First");
  auto* b = form.Add(std::make_unique<TLabel>());
  b->SetName(u"Second");
  ASSERT_EQ(form.ComponentCount(), 2);
  EXPECT_EQ(form.Components(0), a);
  EXPECT_EQ(form.Components(1), b);
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_EQ(form.FindComponent(u"sECOND"), b);
  EXPECT_EQ(form.FindComponent(u"Third"), nullptr);
  EXPECT_EQ(form.FindComponent(u""), nullptr);
  EXPECT_EQ(a->Owner(), &form);
}

TEST(ComponentTest, NamesMustBeIdentifiersAndUniquePerOwner) {
  TForm form;
  auto* a = form.Add(std::make_unique<TButton>());
  a->SetName(u"Button1");
  auto* b = form.Add(std::make_unique<TButton>());
  for (const char16_t* bad : {u"1Button", u"Next Button", u"Näme", u"a-b"})
    EXPECT_THROW(b->SetName(bad), EComponentError) << ToUtf8(bad);
  try {
    b->SetName(u"BUTTON1");
    FAIL();
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), u"A component named BUTTON1 already exists");
  }
  b->SetName(u"_Button2");
  EXPECT_EQ(b->Name(), u"_Button2");
}

TEST(ComponentTest, RemovalIsReportedToSiblingsAndFreeNotifiers) {
  TForm form;
  auto* watcher = form.Add(std::make_unique<TWatcher>());
  auto* button = form.Add(std::make_unique<TButton>());
  button->SetName(u"Doomed");
  TForm other;
  auto* remote = other.Add(std::make_unique<TWatcher>());
  remote->FreeNotification(button);
  form.DestroyComponent(button);
  EXPECT_EQ(form.ComponentCount(), 1);
  EXPECT_EQ(watcher->Removed, std::vector<std::u16string>{u"Doomed"});
  EXPECT_EQ(remote->Removed, std::vector<std::u16string>{u"Doomed"});
}

TEST(ComponentTest, ReferenceClearedWhenTargetIsDestroyedWithItsForm) {
  auto target = std::make_unique<TForm>();
  auto* edit = target->Add(std::make_unique<TButton>());
  TForm form;
  auto* label = form.Add(std::make_unique<TLabel>());
  label->SetFocusControl(edit);
  target.reset();
  EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST(ComponentTest, DestroyingAParentBeforeItsChildrenLeavesNoDanglingParent) {
  TForm form;
  auto* panel = form.Add(std::make_unique<TWinControl>());
  auto* button = form.Add(std::make_unique<TButton>());
  button->SetParent(panel);
  EXPECT_EQ(panel->ControlCount(), 1);
  form.DestroyComponent(panel);
  EXPECT_EQ(button->Parent(), nullptr);
}

// A control can sit neither on itself nor inside itself; refused, it stays where it was. A
// page's own SetParent refuses too, before it leaves its page control.
TEST(ComponentTest, ParentCannotBeTheControlOrInsideIt) {
  TForm form;
  auto* pages = form.Add(std::make_unique<TPageControl>());
  pages->SetParent(&form);
  auto* page = form.Add(std::make_unique<TTabSheet>());
  page->SetName(u"Page");
  page->SetParent(pages);
  auto* panel = form.Add(std::make_unique<TWinControl>());
  panel->SetParent(page);
  struct Case {
    TWinControl* Control;
    TWinControl* Parent;
    const char16_t* Message;
  };
  const Case cases[] = {
      {page, page, u"Control Page cannot be placed on itself or on a control inside it"},
      {page, panel, u"Control Page cannot be placed on itself or on a control inside it"},
      {pages, panel,
       u"Control TPageControl cannot be placed on itself or on a control inside it"},
  };
  for (const Case& c : cases) {
    TWinControl* const before = c.Control->Parent();
    try {
      c.Control->SetParent(c.Parent);
      ADD_FAILURE() << ToUtf8(c.Control->ClassName());
    } catch (const EInvalidOperation& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_EQ(c.Control->Parent(), before);
  }
  EXPECT_EQ(pages->PageCount(), 1);
  EXPECT_EQ(GetParentForm(panel), &form);
  panel->SetParent(&form);  // out of the page: the page may now go onto it
  page->SetParent(panel);
  EXPECT_EQ(page->Parent(), panel);
  EXPECT_EQ(pages->PageCount(), 0);
}

TEST(ClassRegistryTest, FindsClassesByNameWithParentsAndFactories) {
  const TClassInfo* button = FindClass(u"tbutton");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Name(), u"TButton");
  EXPECT_TRUE(button->InheritsFrom(TControl::StaticClassInfo()));
  EXPECT_FALSE(button->InheritsFrom(TForm::StaticClassInfo()));
  std::unique_ptr<TObject> created = button->Create();
  EXPECT_NE(dynamic_cast<TButton*>(created.get()), nullptr);
  EXPECT_EQ(FindClass(u"TNoSuchClass"), nullptr);
  // Inherited properties are found through the parent chain.
  EXPECT_NE(button->FindProperty(u"left"), nullptr);
  EXPECT_NE(button->FindProperty(u"OnClick"), nullptr);
  EXPECT_EQ(ClassInfoOf(TStringList()), &StaticClassInfoOf<TStringList>());
}

TEST(PropertyTest, TypedReadAndWriteByKind) {
  TButton button;
  TStringList none;
  struct Case {
    const char16_t* Path;
    TValue Value;
    TValueType ReadBack;
  };
  const Case cases[] = {
      {u"Left", TValue::Integer(-5), vtInteger},
      {u"Caption", TValue::String(u"&Go"), vtUString},
      {u"Visible", TValue::Boolean(false), vtBoolean},
      {u"Align", TValue::String(u"alClient"), vtInteger},  // enumeration by name
      {u"Font.Style", TValue::String(u"[fsBold,fsUnderline]"), vtInteger},
  };
  for (const Case& c : cases) {
    TPropPath path;
    ASSERT_TRUE(ResolvePropPath(button, c.Path, path));
    SetPropValue(*path.Target, *path.Info, c.Value);
    EXPECT_EQ(GetPropValue(*path.Target, *path.Info).Type(), c.ReadBack) << ToUtf8(c.Path);
  }
  EXPECT_EQ(button.Left(), -5);
  EXPECT_EQ(button.Text(), u"&Go");
  EXPECT_FALSE(button.Visible());
  EXPECT_EQ(button.Align(), alClient);
  EXPECT_EQ(button.Font()->Style(), (TFontStyles{fsBold, fsUnderline}));
}

TEST(PropertyTest, WritingChecksTheTypesBounds) {
  TButton button;
  const TPropInfo* left = GetPropInfo(button, u"Left");
  const TPropInfo* align = GetPropInfo(button, u"Align");
  const TPropInfo* charset = GetPropInfo(*button.Font(), u"Charset");
  try {
    SetPropValue(button, *left, TValue::Int64(int64_t(1) << 31));
    FAIL();
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), u"Range check error");
  }
  EXPECT_THROW(SetPropValue(button, *align, TValue::Integer(6)), ERangeError);
  EXPECT_THROW(SetPropValue(*button.Font(), *charset, TValue::Integer(256)), ERangeError);
  EXPECT_THROW(SetPropValue(button, *align, TValue::String(u"alMiddle")), EPropertyError);
  EXPECT_EQ(button.Left(), 0);
  EXPECT_EQ(button.Align(), alNone);
}

TEST(PropertyTest, DottedPathStopsAtAMissingObjectAndRejectsUnknownParts) {
  TButton button;
  TPropPath path;
  ASSERT_TRUE(ResolvePropPath(button, u"Font.Name", path));
  EXPECT_EQ(path.Target, button.Font());
  EXPECT_EQ(path.LastPart, u"Name");
  ASSERT_NE(path.Info, nullptr);
  try {
    ResolvePropPath(button, u"Fnt.Name", path);
    FAIL();
  } catch (const EPropertyError& e) {
    EXPECT_EQ(e.Message(), u"Property Fnt does not exist");
  }
  // A non-object leading part ends the descent quietly.
  EXPECT_FALSE(ResolvePropPath(button, u"Caption.Length", path));
}

TEST(PropertyTest, IdentifierMapsAndEnumerationNames) {
  const TTypeInfo& color = *GetPropInfo(TButton(), u"Color")->Type;
  int32_t v = 0;
  ASSERT_TRUE(color.IdentToInt(u"clbtnface", v));
  EXPECT_EQ(v, clBtnFace);
  std::u16string name;
  ASSERT_TRUE(color.IntToIdent(clRed, name));
  EXPECT_EQ(name, u"clRed");
  EXPECT_FALSE(color.IdentToInt(u"clChartreuse", v));
  EXPECT_EQ(kTypeAlign.EnumValue(u"ALRIGHT"), alRight);
  EXPECT_EQ(kTypeAlign.EnumName(alTop), u"alTop");
  EXPECT_EQ(kTypeAlign.EnumName(9), u"");
}

}  // namespace
}  // namespace vx
