#include "xml/LaXmlObject.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(XmlObjectTest, BaseHooks) {
  TLaXmlObject object;
  EXPECT_EQ(object.StoredParts(), 3);
  EXPECT_EQ(object.GetElementName(), u"object");
  TLaFont font;
  EXPECT_EQ(font.StoredParts(), 1);
  EXPECT_EQ(TLaClass::Find(u"TLaFont")->Create()->ClassName(), u"TLaFont");
}

TEST(XmlObjectTest, FontAttributes) {
  TLaFont font;
  TLaXmlElement element(u"font");
  font.WriteAttributes(element.Attributes);
  EXPECT_EQ(element.Attributes.Count(), 0);
  font.Name = u"Segoe UI";
  font.Size = 9.5;
  font.WriteAttributes(element.Attributes);
  EXPECT_EQ(element.Attributes.GetValue(u"name"), u"Segoe UI");
  EXPECT_EQ(element.Attributes.GetValue(u"size"), u"9.5");

  TLaFont read;
  read.ReadElement(element);
  EXPECT_TRUE(read.Equals(&font));
  EXPECT_FALSE(read.IsSymbol);
  TLaXmlElement symbol(u"font");
  symbol.Attributes.SetValue(u"name", u"Wingdings 3");
  read.ReadElement(symbol);
  EXPECT_TRUE(read.IsSymbol);
  EXPECT_EQ(read.Size, 0);
  symbol.Attributes.SetValue(u"name", u"wingdings");
  read.ReadElement(symbol);
  EXPECT_FALSE(read.IsSymbol);
}

TEST(XmlObjectTest, FontComparison) {
  TLaFont a, b;
  a.Name = u"Tahoma";
  b.Name = u"TAHOMA";
  a.Size = b.Size = 8;
  EXPECT_EQ(a.Compare(&b), 0);
  EXPECT_FALSE(a.Equals(&b));
  b.Name = u"Tahoma";
  b.IsSymbol = true;
  EXPECT_TRUE(a.Equals(&b));
  b.Size = 9;
  EXPECT_EQ(a.Compare(&b), -1);
  EXPECT_EQ(b.Compare(&a), 1);
  b.Name = u"Arial";
  EXPECT_GT(a.Compare(&b), 0);
  TLaFont copy;
  copy.Assign(&b);
  EXPECT_TRUE(copy.Equals(&b));
  EXPECT_TRUE(copy.IsSymbol);
}

TEST(XmlObjectTest, PlatformFontTransfer) {
  struct TCase {
    double Size;
    int Expected;
  } cases[] = {{8.5, 8}, {9.5, 10}, {10.4, 10}, {0, 12}};
  for (const TCase& c : cases) {
    TLaFont font;
    font.Size = c.Size;
    TLaFontData data{u"Arial", 12};
    EXPECT_EQ(font.AssignToFont(data).Size, c.Expected) << c.Size;
    EXPECT_EQ(data.Name, u"Arial");
  }
  TLaFont font;
  font.AssignFromFont({u"Verdana", 11});
  EXPECT_EQ(font.Name, u"Verdana");
  EXPECT_EQ(font.Size, 11);
  font.Clear();
  EXPECT_EQ(font.Name, u"");
  EXPECT_EQ(font.Size, 0);
}

TEST(XmlObjectTest, DialogFontName) {
  TWindowsVersion version;
  version.NTFamily = true;
  version.Major = 5;
  EXPECT_EQ(TLaFont::DialogFontNameFor(version), u"MS Shell Dlg");
  version.Minor = 1;
  EXPECT_EQ(TLaFont::DialogFontNameFor(version), u"MS Shell Dlg 2");
  version.Major = 10;
  version.Minor = 0;
  EXPECT_EQ(TLaFont::DialogFontNameFor(version), u"MS Shell Dlg 2");
  // The running system is no Windows 2000.
  EXPECT_EQ(TLaFont::DialogFontName(), u"MS Shell Dlg 2");
}

}  // namespace
}  // namespace vx
