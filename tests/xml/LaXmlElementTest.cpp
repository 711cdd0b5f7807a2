#include "xml/LaXmlElement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "rtl/DateTime.h"

namespace vx {
namespace {

std::unique_ptr<TLaXmlElement> Element(const char16_t* Name, TLaXmlNodeType Type = ntElement) {
  return std::make_unique<TLaXmlElement>(Name, Type);
}

TEST(XmlElementTest, SameNameIndexCountsEarlierSiblingsOfTheNameAndKind) {
  TLaXmlElement root(u"root");
  root.AddChild(Element(u"a"));
  root.AddChild(Element(u"b"));
  root.AddChild(Element(u"a", ntEmptyElement));
  root.AddChild(Element(u"", ntComment));
  root.AddChild(Element(u"a"));
  root.AddChild(Element(u"", ntText));
  root.AddChild(Element(u"", ntCData));
  root.AddChild(Element(u"", ntText));
  const int expected[] = {0, 0, 1, 0, 2, 0, 0, 1};
  ASSERT_EQ(root.ChildCount(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(root.Children(i)->SameNameIndex, expected[i]) << i;
  EXPECT_EQ(root.FindChild(u"a", 1), root.Children(2));
  EXPECT_EQ(root.FindChild(u"a"), root.Children(0));
  EXPECT_EQ(root.FindChild(u"a", 3), nullptr);
  EXPECT_EQ(root.FindChild(u""), &root);
  EXPECT_EQ(root.Children(4)->Parent, &root);
}

TEST(XmlElementTest, FindChildByLanguage) {
  TLaXmlElement root(u"root");
  root.AddChild(Element(u"t"))->Attributes.SetValue(u"xml:lang", u"en");
  root.AddChild(Element(u"t"))->Attributes.SetValue(u"xml:lang", u"de");
  EXPECT_EQ(root.FindChild(u"t", -1, u"de"), root.Children(1));
  EXPECT_EQ(root.FindChild(u"t", 0, u"de"), nullptr);
}

TEST(XmlElementTest, AddChildDropsEmptyChildrenOnRequest) {
  TLaXmlElement root(u"root");
  EXPECT_EQ(root.AddChild(Element(u"a"), true), nullptr);
  auto withAttribute = Element(u"b");
  withAttribute->Attributes.SetValue(u"x", u"1");
  EXPECT_NE(root.AddChild(std::move(withAttribute), true), nullptr);
  EXPECT_EQ(root.ChildCount(), 1);
  root.DeleteChild(0);
  EXPECT_TRUE(root.IsEmpty());
}

TEST(XmlElementTest, DuplicateAttributeRaisesAndLeavesTheListAlone) {
  TLaXmlElement e(u"e");
  e.Attributes.SetValue(u"id", u"1");
  auto second = std::make_unique<TLaXmlAttribute>();
  second->Name = u"id";
  try {
    e.Attributes.Add(std::move(second));
    ADD_FAILURE() << "no exception";
  } catch (const Exception& ex) {
    EXPECT_EQ(ex.Message(), u"Element already contains id attribute");
  }
  ASSERT_EQ(e.Attributes.Count(), 1);
  EXPECT_EQ(e.Attributes.Items(0)->Value, u"1");
  EXPECT_EQ(e.Attributes.Items(0)->Parent, &e);
}

TEST(XmlElementTest, AValueTurnsAnEmptyElementIntoAnElement) {
  TLaXmlElement e(u"e", ntEmptyElement);
  e.SetTagSpace(u" ");
  e.ChangeValue(u"");
  EXPECT_EQ(e.NodeType, ntEmptyElement);
  e.ChangeValue(u"text");
  EXPECT_EQ(e.NodeType, ntElement);
  EXPECT_EQ(e.TagSpace(), u"");
}

TEST(XmlElementTest, TypedAttributeValues) {
  TLaXmlAttributes a;
  a.SetValue(u"yes", u"1");
  a.SetValue(u"no", u"0");
  a.SetValue(u"other", u"true");
  EXPECT_TRUE(a.GetBoolean(u"yes", false));
  EXPECT_FALSE(a.GetBoolean(u"no", true));
  EXPECT_TRUE(a.GetBoolean(u"other", true));
  EXPECT_FALSE(a.GetBoolean(u"missing", false));
  EXPECT_TRUE(a.Find(u"other")->AsBoolean());

  a.SetFloat(u"size", false, 0, 9.5);
  EXPECT_EQ(a.GetValue(u"size"), u"9.5");
  EXPECT_EQ(a.GetFloat(u"size", 0), 9.5);
  EXPECT_EQ(a.GetFloat(u"missing", 2.5), 2.5);
  // Skipping the default keeps what is there.
  a.SetFloat(u"size", true, 0, 0);
  a.SetValue(u"yes", u"x", -1, true, u"x");
  a.SetBoolean(u"no", false, true, false);
  EXPECT_EQ(a.GetValue(u"size"), u"9.5");
  EXPECT_EQ(a.GetValue(u"yes"), u"1");
  EXPECT_EQ(a.GetValue(u"no"), u"0");
  a.SetBoolean(u"flag", true, true, false);
  EXPECT_EQ(a.GetValue(u"flag"), u"1");
  a.SetValue(u"first", u"f", 0);
  EXPECT_EQ(a.Items(0)->Name, u"first");
  EXPECT_THROW(a.SetValue(u"", u"x"), Exception);

  a.SetValue(u"when", u"20240229133005123");
  a.SetValue(u"day", u"20240229xx");
  a.SetValue(u"empty", u"");
  EXPECT_NEAR(a.GetDateTime(u"when", 0), EncodeDate(2024, 2, 29) + EncodeTime(13, 30, 5, 123),
              1e-9);
  EXPECT_EQ(a.GetDateTime(u"day", 0), EncodeDate(2024, 2, 29));
  EXPECT_EQ(a.GetDateTime(u"empty", 5), 0);
  EXPECT_EQ(a.GetDateTime(u"missing", 5), 5);
}

TEST(XmlElementTest, AttributeMarkup) {
  TLaXmlEntities entities;
  TLaXmlAttributes a;
  a.SetValue(u"q", u"say \"hi\" & <go>");
  a.SetValue(u"s", u"it's");
  a.Items(1)->QuoteChar = 1;
  EXPECT_EQ(a.GetXml(u"", {}, kAllXmlEntityKinds, crNone, entities),
            u" q=\"say &quot;hi&quot; &amp; &lt;go>\" s='it&apos;s'");
  // Styles are the table's again afterwards.
  EXPECT_EQ(entities.Encode(u"\"'", kAllXmlEntityKinds, crNone), u"\"'");

  TLaXmlAttributes spaced;
  spaced.SetValue(u"v", u"x");
  TLaXmlAttribute& v = *spaced.Items(0);
  v.SetLeadingSpace(u"  ");
  v.SetTrailingSpace(u" ");
  v.SetSpaceBeforeEqual(u" ");
  v.SetSpaceAfterEqual(u"\t");
  v.SetSpaceAfter(u"\n");
  EXPECT_EQ(spaced.GetXml(u"\t", {xoPreserveWhiteSpace}, kAllXmlEntityKinds, crNone, entities),
            u"\tv =\t\"  x \"\n");
  EXPECT_EQ(spaced.GetXml(u"", {}, kAllXmlEntityKinds, crNone, entities), u" v=\"x\"");
  EXPECT_EQ(TLaXmlAttributes().GetXml(u"", {}, kAllXmlEntityKinds, crNone, entities), u"");
}

TEST(XmlElementTest, AssignCopiesTheSubtree) {
  TLaXmlElement source(u"r");
  source.Attributes.SetValue(u"a", u"1");
  source.SetTagSpace(u" ");
  TLaXmlElement* child = source.AddChild(Element(u"c"));
  child->Value = u"v";
  child->AddChild(Element(u"g", ntEmptyElement));
  TLaXmlElement copy;
  copy.Assign(&source);
  ASSERT_EQ(copy.ChildCount(), 1);
  EXPECT_EQ(copy.Name, u"r");
  EXPECT_EQ(copy.TagSpace(), u" ");
  EXPECT_EQ(copy.Attributes.GetValue(u"a"), u"1");
  EXPECT_EQ(copy.Attributes.Items(0)->Parent, &copy);
  EXPECT_NE(copy.Children(0), child);
  EXPECT_EQ(copy.Children(0)->Parent, &copy);
  EXPECT_EQ(copy.Children(0)->Value, u"v");
  EXPECT_EQ(copy.Children(0)->Children(0)->NodeType, ntEmptyElement);
  EXPECT_THROW(copy.Assign(&source.Attributes), EInvalidCast);
}

TEST(XmlElementTest, AttributeEqualityCoversFormAndSpacing) {
  TLaXmlAttribute a, b;
  a.Name = b.Name = u"n";
  a.Value = b.Value = u"v";
  EXPECT_TRUE(a.Equals(&b));
  b.QuoteChar = 1;
  EXPECT_FALSE(a.Equals(&b));
  b.QuoteChar = 0;
  b.SetSpaceAfter(u" ");
  EXPECT_FALSE(a.Equals(&b));
  b.SetSpaceAfter(u"");
  b.CharForms[scAmp].Include(csNamed);
  EXPECT_FALSE(a.Equals(&b));
  TLaXmlElement e;
  EXPECT_FALSE(a.Equals(&e));
}

TEST(XmlElementTest, SpacesKeepAnyWhitespaceBesideOtherSpaces) {
  // Line breaks with blanks or tabs, and runs of every other shape.
  const std::u16string texts[] = {u"",     u" ",      u"\r\n    ", u"\t\t",
                                  u"\r",   u" \n",    u"\u00A0",   std::u16string(600, u' '),
                                  u"\n\n", u"\n\t \t"};
  for (const std::u16string& text : texts) {
    TLaXmlAttribute a;
    a.SetSpaceAfter(u"\n  ");
    a.SetLeadingSpace(text);
    a.SetSpaceBeforeEqual(u" ");
    EXPECT_EQ(a.LeadingSpace(), text);
    EXPECT_EQ(a.SpaceAfter(), u"\n  ");
    EXPECT_EQ(a.SpaceBeforeEqual(), u" ");
    EXPECT_EQ(a.TrailingSpace(), u"");
    TLaXmlAttribute copy;
    copy.Assign(&a);
    EXPECT_TRUE(copy.Equals(&a));
    a.SetLeadingSpace(u"");
    EXPECT_EQ(copy.Equals(&a), text.empty());
  }
}

TEST(XmlElementTest, AVeryDeepTreeIsCopiedWithoutRecursion) {
  // Far deeper than any stack holds a frame per level.
  constexpr int kDepth = 300000;
  auto root = Element(u"r");
  TLaXmlElement* last = root.get();
  for (int i = 0; i < kDepth; ++i) last = last->AddChild(Element(u"d"));
  last->Value = u"bottom";
  TLaXmlElement copy;
  copy.Assign(root.get());
  int depth = 0;
  const TLaXmlElement* e = &copy;
  for (; e->ChildCount() == 1; e = e->Children(0)) {
    EXPECT_EQ(e->Children(0)->Parent, e);
    ++depth;
  }
  EXPECT_EQ(depth, kDepth);
  EXPECT_EQ(e->Value, u"bottom");
}

TEST(XmlElementTest, AVeryDeepTreeIsFreedWithoutRecursion) {
  auto root = Element(u"r");
  TLaXmlElement* last = root.get();
  for (int i = 0; i < 300000; ++i) last = last->AddChild(Element(u"d"));
  root.reset();
  SUCCEED();
}

}  // namespace
}  // namespace vx
