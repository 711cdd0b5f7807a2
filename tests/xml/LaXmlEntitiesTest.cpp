#include "xml/LaXmlEntities.h"

#include <gtest/gtest.h>

#include "XmlTestUtil.h"
#include "rtl/SysUtils.h"

namespace vx {
namespace {

using xmltest::XmlDirTest;

const TLaXmlEntityKinds kPredefinedOnly = {ekPredefined};

TEST(XmlEntitiesTest, FreshTableEscapesLtAndAmpOnly) {
  TLaXmlEntities entities;
  EXPECT_EQ(entities.Encode(u"<&>'\"", kAllXmlEntityKinds, crNone), u"&lt;&amp;>'\"");
  EXPECT_EQ(entities.EntityCount(), 5);
  EXPECT_EQ(entities.FindEntity(u"quot")->Value, u"\"");
}

TEST(XmlEntitiesTest, DecodedFormsDecideHowEncodeWrites) {
  struct TCase {
    const char16_t* Read;
    const char16_t* Written;
  } cases[] = {
      {u"&apos;", u"&apos;"}, {u"&#39;", u"&#39;"},
      {u"&#x27;", u"&#x27;"}, {u"&#39;&apos;", u"&apos;"},  // named wins
      {u"'", u"'"},
  };
  for (const TCase& c : cases) {
    TLaXmlEntities entities;
    EXPECT_EQ(entities.Decode(c.Read, kAllXmlEntityKinds).substr(0, 1), u"'") << ToUtf8(c.Read);
    EXPECT_EQ(entities.Encode(u"'", kAllXmlEntityKinds, crNone), c.Written) << ToUtf8(c.Read);
  }
}

TEST(XmlEntitiesTest, DecodeReferences) {
  struct TCase {
    const char16_t* In;
    std::u16string Out;
  } cases[] = {
      {u"&#x41;&#65;", u"AA"},
      {u"&lt;b&gt; &amp; &quot;", u"<b> & \""},
      {u"AT&T", u"AT&T"},  // a bare "&" is text, not a reference to the end
      {u"AT&T; x", u"AT&T; x"},
      {u"&nosuch;", u"&nosuch;"},
      {u"&#x1F600;", u"\U0001F600"},  // the surrogate pair, not one cut unit
      {u"&#1114111;", u"\U0010FFFF"},
      {u"&#xE9;t&#233;", u"\u00e9t\u00e9"},
  };
  for (const TCase& c : cases) {
    TLaXmlEntities entities;
    EXPECT_EQ(entities.Decode(c.In, kAllXmlEntityKinds), c.Out) << ToUtf8(c.In);
  }
}

TEST(XmlEntitiesTest, ReferencesThatAreNoCharacterRaiseTheConversionError) {
  for (const char16_t* text : {u"&#X41;", u"&#0;", u"&#xD800;", u"&#xDFFF;", u"&#x110000;",
                               u"&#99999999999;", u"&#xZZ;", u"&#x;", u"&#12a;"}) {
    TLaXmlEntities entities;
    EXPECT_THROW(entities.Decode(text, kAllXmlEntityKinds), EConvertError) << ToUtf8(text);
  }
}

TEST(XmlEntitiesTest, KindsSelectWhatIsExpanded) {
  TLaXmlEntities entities;
  entities.AddEntity(ekInternal, u"co", u"Vexilon Ltd");
  EXPECT_EQ(entities.Decode(u"&co;&amp;", kPredefinedOnly), u"&co;&");
  EXPECT_EQ(entities.Decode(u"&co;&amp;", {ekInternal}), u"Vexilon Ltd&amp;");
  EXPECT_TRUE(entities.FindEntity(u"co")->Used);
  EXPECT_EQ(entities.Decode(u"&co;", kAllXmlEntityKinds), u"Vexilon Ltd");
}

TEST(XmlEntitiesTest, StrictModeRefusesUnknownEntities) {
  TLaXmlEntities entities;
  TLaXmlEntities::StrictEntities = true;
  try {
    entities.Decode(u"&nbsp;", kAllXmlEntityKinds);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              u"Entity \"&nbsp;\" is unknown. Use plain characters (e.g. \"A\") or numeric "
              u"entities (e.g. \"&#65;\" or \"&#x41;\").");
  }
  TLaXmlEntities::StrictEntities = false;
}

TEST(XmlEntitiesTest, EncodeModesAndReferences) {
  TLaXmlEntities entities;
  entities.AddEntity(ekInternal, u"co", u"x");
  struct TCase {
    std::u16string In;
    TLaXmlEntityKinds Kinds;
    TLaXmlCharRefMode Mode;
    std::u16string Out;
  } cases[] = {
      {u"\u0080\u00e9", kAllXmlEntityKinds, crAboveAscii, u"\u0080&#233;"},
      // One reference per character, as the reader takes it back.
      {u"\U0001F600x\U0010FFFF", kAllXmlEntityKinds, crAboveAscii, u"&#128512;x&#1114111;"},
      {u"\xD83Dx\xDE00", kAllXmlEntityKinds, crAboveAscii, u"\xD83Dx\xDE00"},
      {u"a\u00a0b", kAllXmlEntityKinds, crNoBreakSpace, u"a&#160;b"},
      {u"a\u00a0b", kAllXmlEntityKinds, crNone, u"a\u00a0b"},
      {u"a\u0001b\tc", kAllXmlEntityKinds, crNone, u"ab\tc"},
      {u"&co; &nosuch; & &#65;", kPredefinedOnly, crNone, u"&co; &amp;nosuch; &amp; &amp;#65;"},
      {u"&co;", kAllXmlEntityKinds, crNone, u"&amp;co;"},
      {u"<&", {}, crNone, u"<&"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(entities.Encode(c.In, c.Kinds, c.Mode), c.Out) << ToUtf8(c.In);
    // What is written with references reads back as it was.
    if (c.Mode == crAboveAscii) {
      EXPECT_EQ(entities.Decode(c.Out, kAllXmlEntityKinds), c.In) << ToUtf8(c.In);
    }
  }
}

TEST(XmlEntitiesTest, DeclarationsOfTheInternalSubset) {
  TLaXmlEntities entities;
  entities.ParseDeclarations(
      u"<!-- <!ENTITY hidden \"no\"> -->\n"
      u"<!ELEMENT r ANY>\n"
      u"<!ENTITY % decl '<!ENTITY fromParam \"yes\">'>\n"
      u"%decl;\n"
      u"<!ENTITY co \"Vexilon &amp; Co\">\n"
      u"<!ENTITY full \"&co; Ltd\">\n"
      u"<!ENTITY quoted 'say \"hi\"'>\n");
  EXPECT_EQ(entities.FindEntity(u"hidden"), nullptr);
  EXPECT_EQ(entities.FindEntity(u"fromParam")->Value, u"yes");
  EXPECT_EQ(entities.FindEntity(u"co")->Value, u"Vexilon & Co");
  EXPECT_EQ(entities.FindEntity(u"full")->Value, u"Vexilon & Co Ltd");
  // A literal ends at its own quote.
  EXPECT_EQ(entities.FindEntity(u"quoted")->Value, u"say \"hi\"");
  ASSERT_NE(entities.FindParameterEntity(u"decl"), nullptr);
  EXPECT_EQ(entities.FindEntity(u"decl"), nullptr);
}

TEST(XmlEntitiesTest, ExpansionIsBounded) {
  std::u16string laughs = u"<!ENTITY lol \"lol\">";
  std::u16string previous = u"lol";
  for (int i = 1; i <= 9; ++i) {
    const std::u16string name = u"lol" + IntToStr(i);
    laughs += u"<!ENTITY " + name + u" \"";
    for (int k = 0; k < 10; ++k) laughs += u"&" + previous + u";";
    laughs += u"\">";
    previous = name;
  }
  const std::u16string selfParam = u"<!ENTITY % a \"%a;\"> %a;";
  const std::u16string nestedParam = u"<!ENTITY % a \"%a;x\"> %a;";
  for (const std::u16string& text : {laughs, selfParam, nestedParam}) {
    TLaXmlEntities entities;
    EXPECT_THROW(entities.ParseDeclarations(text), EXmlException);
  }
}

class XmlEntitiesFileTest : public XmlDirTest {};

TEST_F(XmlEntitiesFileTest, IncludedFilesAndTheirForms) {
  Put("decl.dtd", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!ENTITY a \"from decl\">\r\n");
  Put("bare.dtd", "<!ENTITY b \"never\">");
  Put("plain.txt", "one\r\ntwo\nthree");
  EXPECT_EQ(TLaXmlEntities::ReadInclude(PathOf("decl.dtd")), u"<!ENTITY a \"from decl\">\r\n");
  EXPECT_EQ(TLaXmlEntities::ReadInclude(PathOf("bare.dtd")), u"");
  EXPECT_EQ(TLaXmlEntities::ReadInclude(PathOf("plain.txt")), u"one\r\ntwo\r\nthree");
  EXPECT_EQ(TLaXmlEntities::ReadInclude(PathOf("missing.ent")), u"");
  EXPECT_EQ(TLaXmlEntities::ReadInclude(u""), u"");
  try {
    TLaXmlEntities::ReadInclude(PathOf("missing.DTD"));
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Could not find the included file: " + PathOf("missing.DTD"));
  }
  TLaXmlEntities entities;
  entities.DocumentLocation = Dir.u16string();
  entities.LoadExternal(PathOf("decl.dtd"));
  entities.LoadExternal(PathOf("bare.dtd"));
  EXPECT_EQ(entities.FindEntity(u"a")->Value, u"from decl");
  EXPECT_EQ(entities.FindEntity(u"b"), nullptr);
  EXPECT_EQ(entities.BaseLocation, Dir.u16string());
}

TEST_F(XmlEntitiesFileTest, ExternalResourcesOnlyFromTheDocumentsFolderUnlessAllowed) {
  std::filesystem::create_directories(Dir / "doc" / "sub");
  const std::u16string doc = PathOf("doc");
  TLaXmlEntities entities;
  entities.DocumentLocation = doc;
  struct TCase {
    std::u16string Location;
    bool Default;
  } cases[] = {
      {doc + u"/x.dtd", true},
      {doc + u"/sub/../x.dtd", true},
      {doc + u"/sub/x.dtd", false},
      {doc + u"/../outside.dtd", false},
      {PathOf("outside.dtd"), false},
      {doc, false},
      {doc + u"x/y.dtd", false},
      {u"//host/share/x.dtd", false},
      {u"\\\\host\\share\\x.dtd", false},
      {u"http://example.com/x.dtd", false},
  };
  for (const TCase& c : cases) {
    entities.AllowExternal = false;
    EXPECT_EQ(entities.MayLoad(c.Location), c.Default) << ToUtf8(c.Location);
    entities.AllowExternal = true;
    EXPECT_TRUE(entities.MayLoad(c.Location)) << ToUtf8(c.Location);
  }
  entities.AllowExternal = false;
  entities.DocumentLocation.clear();
  EXPECT_FALSE(entities.MayLoad(doc + u"/x.dtd"));
}

TEST_F(XmlEntitiesFileTest, SystemEntitiesReadThroughThePolicy) {
  std::filesystem::create_directories(Dir / "doc");
  Put("doc/in.ent", "inside");
  Put("out.ent", "outside");
  const auto load = [&](bool allow) {
    TLaXmlEntities entities;
    entities.BaseLocation = PathOf("doc");
    entities.DocumentLocation = PathOf("doc");
    entities.AllowExternal = allow;
    entities.ParseDeclarations(
        u"<!ENTITY in SYSTEM 'in.ent'><!ENTITY out PUBLIC \"-//x\" '../out.ent'>"
        u"<!ENTITY web SYSTEM \"http://example.com/w.ent\">");
    return std::vector<std::u16string>{entities.FindEntity(u"in")->Value,
                                       entities.FindEntity(u"out")->Value,
                                       entities.FindEntity(u"web")->Value};
  };
  TLaXmlUrlFetcher old =
      TLaXmlEntities::SetUrlFetcher([](const std::u16string& Url) { return u"fetched " + Url; });
  EXPECT_EQ(load(false), (std::vector<std::u16string>{u"inside", u"", u""}));
  EXPECT_EQ(load(true), (std::vector<std::u16string>{u"inside", u"outside",
                                                     u"fetched http://example.com/w.ent"}));
  TLaXmlEntities::SetUrlFetcher(old);
  // Without a fetcher a URL gives the empty text.
  EXPECT_EQ(TLaXmlEntities::ReadInclude(u"http://example.com/w.ent"), u"");
}

}  // namespace
}  // namespace vx
