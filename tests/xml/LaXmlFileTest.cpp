#include "xml/LaXmlFile.h"

#include <gtest/gtest.h>

#include "XmlTestUtil.h"
#include "rtl/SysUtils.h"
#include "xml/VxXmlTool.h"

namespace vx {
namespace {

using xmltest::Failure;
using xmltest::Read;
using xmltest::XmlDirTest;

std::string Repeat(const std::string& S, int N) {
  std::string out;
  for (int i = 0; i < N; ++i) out += S;
  return out;
}

TEST(XmlFileTest, SyntaxErrors) {
  struct TCase {
    std::string In;
    bool Xml;  // EXmlException with a position, else a plain Exception
    std::u16string Text;
  } cases[] = {
      {"\n<a/>", true, u"Invalid at the top level of the document"},
      {"", true, u"Invalid at the top level of the document"},
      {"x<a/>", true, u"Invalid at the top level of the document"},
      {"< a/>", false, u"Invalid XML file"},
      {"<a></a <b>", false, u"Invalid XML file"},
      {"<a b=1/>", true,
       u"A string literal was expected, but no opening quote character was found."},
      {"<a b/>", true, u"A string literal was expected, but no opening quote character was found."},
      {"<a", true, u"A name contained an invalid character."},
      {"<a<b/>", true, u"A name contained an invalid character."},
      {"<a =\"1\"/>", true, u"A name contained an invalid character."},
      {"<a/><b/>", false, u"Only one top level element is allowed in an XML document."},
      {"</a>", false, u"Invalid \"a\" end tag in the XML file"},
      {"<a></b>", false, u"\"b\" end tag of the XML file does not match to \"a\" tag"},
      {"<a></A>", false, u"\"A\" end tag of the XML file does not match to \"a\" tag"},
      {"<?xml version=\"1.1\"?><a/>", false, u"Unknown XML version: 1.1"},
      {"<a x=\"1\" x='2'/>", false, u"Element already contains x attribute"},
      // Constructs whose end never comes.
      {"<a><!-- c </a>", true, u"The comment is not closed."},
      {"<a><![CDATA[ x </a>", true, u"The CDATA section is not closed."},
      {"<?pi x", true, u"The processing instruction is not closed."},
      {"<!DOCTYPE a", true, u"The document type declaration is not closed."},
      {"<!DOCTYPE a [ <!ENTITY x 'y'> ] <a/>", true,
       u"The document type declaration is not closed."},
      {"<a b='1'", true, u"The tag is not closed."},
      {"<a b='1' <c/>", true, u"The tag is not closed."},
      {"<a></a", true, u"The tag is not closed."},
      {"<a b='1/>", true, u"The attribute value is not closed."},
      {"<a><% x", true, u"The script block is not closed."},
      {"<a><b>text</b>", true, u"The end tag of the \"a\" element is missing."},
      {"<", true, u"The tag is not closed."},
  };
  for (const TCase& c : cases) {
    TLaXmlFile xml;
    const xmltest::TFailure f = Failure(xml, c.In);
    EXPECT_TRUE(f.Raised) << c.In;
    EXPECT_EQ(f.Xml, c.Xml) << c.In;
    EXPECT_EQ(f.Text, c.Text) << c.In;
  }
}

TEST(XmlFileTest, ErrorLayoutAndPosition) {
  TLaXmlFile xml;
  try {
    Read(xml, "<r>\r\n  text\r\n  <a b=c/></r>");
    ADD_FAILURE() << "no exception";
  } catch (const EXmlException& e) {
    // Lines count in character data; columns also over markup.
    EXPECT_EQ(e.Line, 3);
    EXPECT_EQ(e.Column, 8);
    EXPECT_EQ(e.LineText, u"  <a b=c/></r>");
    EXPECT_EQ(e.Message(),
              u"Error parsing XML data.\r\n"
              u"A string literal was expected, but no opening quote character was found.\r\n"
              u"Line 3, position 8\r\n"
              u"\"  <a b=c/></r>\"");
  }
}

class XmlFileDirTest : public XmlDirTest {
 protected:
  std::string Save(TLaXmlFile& Xml, const std::string& Name = "out.xml") {
    Xml.SaveToFile(PathOf(Name));
    return Get(Name);
  }
};

TEST_F(XmlFileDirTest, AFailureInAFileNamesTheFile) {
  Put("broken.xml", "<r><!-- open");
  TLaXmlFile xml;
  try {
    xml.LoadFromFile(PathOf("broken.xml"));
    ADD_FAILURE() << "no exception";
  } catch (const EXmlException& e) {
    EXPECT_EQ(e.Message(),
              u"Error parsing XML data.\r\nThe comment is not closed.\r\nLine 1, position 4\r\n"
              u"\"<r><!-- open\"\r\n\r\nCan not read \"broken.xml\" file.");
  }
}

TEST(XmlFileTest, CollapsingTextAndWhitespaceIntoElements) {
  TLaXmlFile xml;
  Read(xml, "<r><s>  </s><w> word </w><e></e><m>a<b/>c</m></r>");
  TLaXmlElement* r = xml.Root();
  ASSERT_EQ(r->ChildCount(), 4);
  EXPECT_EQ(r->Children(0)->Value, u"  ");
  EXPECT_EQ(r->Children(0)->ChildCount(), 0);
  const TLaXmlElement* w = r->Children(1);
  EXPECT_EQ(w->Value, u"word");
  EXPECT_EQ(w->LeadingSpace(), u" ");
  EXPECT_EQ(w->TrailingSpace(), u" ");
  EXPECT_EQ(r->Children(2)->NodeType, ntElement);
  EXPECT_EQ(r->Children(2)->Value, u"");
  EXPECT_EQ(r->Children(3)->ChildCount(), 3);
  EXPECT_EQ(r->Children(3)->Children(2)->Value, u"c");
  EXPECT_TRUE(r->Children(3)->HasText);

  TLaXmlFile preserved;
  preserved.Options.Include(xoPreserveWhiteSpace);
  Read(preserved, "<r>\n <s>  </s>\n</r>");
  ASSERT_EQ(preserved.Root()->ChildCount(), 3);
  EXPECT_EQ(preserved.Root()->Children(0)->NodeType, ntWhiteSpace);
  EXPECT_EQ(preserved.Root()->Children(1)->Value, u"  ");
}

TEST(XmlFileTest, XmlSpacePreserveKeepsTheBlanksInTheValue) {
  TLaXmlFile xml;
  Read(xml, "<r><p xml:space=\"preserve\"> a </p><q> a </q></r>");
  EXPECT_EQ(xml.Root()->Children(0)->Value, u" a ");
  EXPECT_EQ(xml.Root()->Children(1)->Value, u"a");
}

TEST(XmlFileTest, AttributesKeepQuoteSpacingAndForms) {
  TLaXmlFile xml;
  Read(xml, "<r a = 'x &amp; \"y\"'  b=\"  two  \"/>");
  const TLaXmlAttribute& a = *xml.Root()->Attributes.Items(0);
  EXPECT_EQ(a.QuoteChar, 1);
  EXPECT_EQ(a.Value, u"x & \"y\"");
  EXPECT_EQ(a.SpaceBeforeEqual(), u" ");
  EXPECT_EQ(a.SpaceAfterEqual(), u" ");
  EXPECT_EQ(a.SpaceAfter(), u"  ");
  EXPECT_TRUE(a.CharForms[scAmp].Contains(csNamed));
  EXPECT_TRUE(a.CharForms[scQuot].Contains(csPlain));
  EXPECT_TRUE(a.CharForms[scApos].Contains(csNamed));
  const TLaXmlAttribute& b = *xml.Root()->Attributes.Items(1);
  EXPECT_EQ(b.Value, u"two");
  EXPECT_EQ(b.LeadingSpace(), u"");

  TLaXmlFile preserved;
  preserved.Options.Include(xoPreserveWhiteSpace);
  Read(preserved, "<r b=\"  two  \"/>");
  EXPECT_EQ(preserved.Root()->Attributes.Items(0)->LeadingSpace(), u"  ");
  EXPECT_EQ(preserved.Root()->Attributes.Items(0)->TrailingSpace(), u"  ");
}

TEST_F(XmlFileDirTest, IndentedFormWithoutPreservedWhitespace) {
  TLaXmlFile xml;
  Read(xml, "<r>\r\n<a/>  <b x='1'  />\r\n<c>v</c><d><e/></d></r>");
  EXPECT_EQ(Save(xml),
            "\xEF\xBB\xBF<r>\r\n  <a/>\r\n  <b x='1'/>\r\n  <c>v</c>\r\n  <d>\r\n    <e/>\r\n"
            "  </d>\r\n</r>\r\n");
  // A document read with LF breaks is written with them.
  TLaXmlFile unix;
  Read(unix, "<r>\n<a/></r>");
  EXPECT_EQ(Save(unix), "\xEF\xBB\xBF<r>\n  <a/>\n</r>\n");
}

TEST_F(XmlFileDirTest, SaveToFileWithoutDeclarationWritesNone) {
  TLaXmlFile xml;
  Read(xml, "<r/>");
  EXPECT_EQ(Save(xml), "\xEF\xBB\xBF<r/>\r\n");
  Read(xml, "<?xml version=\"1.0\"?><r/>");
  EXPECT_EQ(Save(xml), "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<r/>\r\n");
}

TEST_F(XmlFileDirTest, SavingNoNodesRaisesBeforeTheTargetIsTouched) {
  Put("out.xml", "keep");
  TLaXmlFile xml;
  try {
    xml.SaveToFile(PathOf("out.xml"));
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"The XML document has no nodes to write.");
  }
  EXPECT_EQ(Get("out.xml"), "keep");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 1);
}

TEST_F(XmlFileDirTest, KeptWhitespaceIsWrittenBack) {
  TLaXmlFile xml;
  xml.Options.Include(xoPreserveWhiteSpace);
  Read(xml, "<p>a <b>x</b> c</p>");
  EXPECT_EQ(Save(xml), "\xEF\xBB\xBF<p>a <b>x</b> c</p>");
  Read(xml, "<r a=\"  x  \" ><e  /></r >");
  EXPECT_EQ(Save(xml), "\xEF\xBB\xBF<r a=\"  x  \" ><e  /></r >");
}

TEST_F(XmlFileDirTest, EncodingDeclarationAgainstTheMark) {
  // "UTF-16" in a UTF-16 file with its mark; the same name in a UTF-8 file with its mark.
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>\xE9</r>")) {
    utf16 += c;
    utf16 += '\0';
  }
  TLaXmlFile xml;
  Read(xml, utf16);
  EXPECT_EQ(xml.EncodingName, u"UTF-16");
  EXPECT_EQ(xml.Root()->Value, u"\u00e9");
  const xmltest::TFailure f =
      Failure(xml, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>");
  EXPECT_EQ(f.Text,
            u"Can not change the detected \"utf-8\" encoding to the \"UTF-16\" specified by "
            u"encoding attribute. The XML data is invalid.");
  TLaXmlFile ignoring;
  ignoring.Options.Include(xoIgnoreEncoding);
  EXPECT_NO_THROW(Read(ignoring, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>"));
}

TEST(XmlFileTest, ADeclaredCodePageDecodesTheRest) {
  TLaXmlFile xml;
  Read(xml, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<r a=\"\x80\">\xE9</r>");
  EXPECT_EQ(xml.TextFile().Encoding(), teAnsi);
  EXPECT_EQ(xml.TextFile().CodePage(), 1252u);
  EXPECT_EQ(xml.Root()->Attributes.GetValue(u"a"), u"\u20ac");
  EXPECT_EQ(xml.Root()->Value, u"\u00e9");
}

TEST(XmlFileTest, SuccessiveLoadsReplaceTheDocument) {
  TLaXmlFile xml;
  Read(xml, "<?xml version=\"1.0\"?><!-- one --><first/>");
  Read(xml, "<second><c/></second>");
  ASSERT_EQ(xml.NodeCount(), 1);
  EXPECT_EQ(xml.Root()->Name, u"second");
}

TEST(XmlFileTest, EveryNodeKind) {
  TLaXmlFile xml;
  Read(xml,
       "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"<i>in</i>\">]><?pi  data?>"
       "<r><![CDATA[<&>]]><% code %><!-- note --><!ELEMENT skipped>&e;&#x1F600;</r>");
  ASSERT_EQ(xml.NodeCount(), 4);
  EXPECT_EQ(xml.Nodes(0)->NodeType, ntDeclaration);
  EXPECT_EQ(xml.Nodes(1)->NodeType, ntDocType);
  EXPECT_EQ(xml.Nodes(1)->Value, u"r [<!ENTITY e \"<i>in</i>\">]");
  EXPECT_EQ(xml.Nodes(2)->Value, u"pi  data");
  const TLaXmlElement* r = xml.Root();
  ASSERT_EQ(r->ChildCount(), 5);
  EXPECT_EQ(r->Children(0)->NodeType, ntCData);
  EXPECT_EQ(r->Children(0)->Value, u"<&>");
  EXPECT_EQ(r->Children(1)->Value, u" code ");
  EXPECT_EQ(r->Children(2)->Value, u" note ");
  // The entity's markup is parsed as elements.
  EXPECT_EQ(r->Children(3)->Name, u"i");
  EXPECT_EQ(r->Children(3)->Value, u"in");
  EXPECT_EQ(r->Children(4)->Value, u"\U0001F600");
}

TEST(XmlFileTest, SameNameIndexOfManySiblings) {
  // Both element kinds, text and CDATA, past the first few dozen children too: the
  // reader's indexes are those InsertChild gives.
  const std::string doc = "<r>" + Repeat("<a/>t<a></a><![CDATA[c]]><!--n--><b/>", 50) + "</r>";
  TLaXmlFile xml;
  Read(xml, doc);
  const TLaXmlElement& r = *xml.Root();
  ASSERT_EQ(r.ChildCount(), 300);
  TLaXmlElement inserted(u"r");
  for (int i = 0; i < r.ChildCount(); ++i) {
    const TLaXmlElement& child = *r.Children(i);
    inserted.InsertChild(std::make_unique<TLaXmlElement>(child.Name, child.NodeType));
    ASSERT_EQ(child.SameNameIndex, inserted.Children(i)->SameNameIndex) << i;
  }
  EXPECT_EQ(r.Children(296)->SameNameIndex, 99);
}

TEST(XmlFileTest, EntityBombsRaise) {
  std::string laughs = "<!DOCTYPE r [<!ENTITY l0 \"lol\">";
  for (int i = 1; i <= 9; ++i)
    laughs += "<!ENTITY l" + std::to_string(i) + " \"" +
              Repeat("&l" + std::to_string(i - 1) + ";", 10) + "\">";
  laughs += "]><r>&l9;</r>";
  const std::string quadratic = "<!DOCTYPE r [<!ENTITY big \"" + std::string(50000, 'x') +
                                "\">]><r>" + Repeat("&big;", 50000) + "</r>";
  const std::string selfMarkup =
      "<!DOCTYPE r [<!ENTITY a \"<x>&b;</x>\"><!ENTITY b \"<y>&a;</y>\">]><r>&a;</r>";
  const std::string selfParam = "<!DOCTYPE r [<!ENTITY % p \"%p;\"> %p;]><r/>";
  for (const std::string& doc : {laughs, quadratic, selfMarkup, selfParam}) {
    TLaXmlFile xml;
    const xmltest::TFailure f = Failure(xml, doc);
    EXPECT_TRUE(f.Xml) << doc.substr(0, 60);
    EXPECT_GT(f.Line, 0);
  }
}

TEST_F(XmlFileDirTest, ExternalTextCountsAgainstTheBoundAndIsReadOnce) {
  // A document that includes itself many times: each use of its text counts.
  std::string self = "<?xml version='1.0'?><!DOCTYPE r [";
  for (int i = 0; i < 300; ++i) self += "<!ENTITY e" + std::to_string(i) + " SYSTEM 'self.xml'>";
  self += "]><r/><!--" + std::string(16000, 'x') + "-->";
  Put("self.xml", self);
  TLaXmlFile xml;
  try {
    xml.LoadFromFile(PathOf("self.xml"));
    ADD_FAILURE() << "no exception";
  } catch (const EXmlException& e) {
    EXPECT_EQ(e.Detail.find(u"The entities expand to more than"), 0u) << ToUtf8(e.Detail);
  }
  // A few uses stay within it, and the file is fetched once for all of them.
  int fetches = 0;
  TLaXmlUrlFetcher old = TLaXmlEntities::SetUrlFetcher([&fetches](const std::u16string&) {
    ++fetches;
    return std::u16string(u"remote");
  });
  Put("few.xml",
      "<!DOCTYPE r [<!ENTITY a SYSTEM 'http://example.com/e'><!ENTITY b SYSTEM "
      "'http://example.com/e'><!ENTITY c SYSTEM 'http://example.com/e'>]><r>&a;&b;&c;</r>");
  TLaXmlFile few;
  few.Options.Include(xoAllowExternalEntities);
  few.LoadFromFile(PathOf("few.xml"));
  TLaXmlEntities::SetUrlFetcher(old);
  EXPECT_EQ(few.Root()->Value, u"remoteremoteremote");
  EXPECT_EQ(fetches, 1);
}

TEST(XmlFileTest, ManyAttributesAreCheckedForDuplicates) {
  std::string tag = "<r";
  for (int i = 0; i < 100000; ++i) tag += " a" + std::to_string(i) + "=''";
  struct TCase {
    std::string Extra;
    std::u16string Error;
  } cases[] = {
      {"", u""},
      {" a3=''", u"Element already contains a3 attribute"},
      {" a99999=''", u"Element already contains a99999 attribute"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Extra);
    TLaXmlFile xml;
    const xmltest::TFailure f = Failure(xml, tag + c.Extra + "/>");
    EXPECT_EQ(f.Text, c.Error);
    if (c.Error.empty()) {
      EXPECT_EQ(xml.Root()->Attributes.Count(), 100000);
    }
  }
}

TEST(XmlFileTest, ReferencesInReplacementTextAreExpandedAndRecursionRaises) {
  struct TCase {
    std::string Subset;
    std::u16string Canon;  // or the failure
  } cases[] = {
      {"<!ENTITY a '[&b;]'><!ENTITY b '<i>B</i>'>", u"<r>[<i>B</i>]</r>"},
      {"<!ENTITY a '&b;&b;'><!ENTITY b 'B'>", u"<r>BB</r>"},
      // b's value is a's text, "&b;", taken when b is declared.
      {"<!ENTITY a '&b;'><!ENTITY b '&a;'>", u"The entity \"b\" refers to itself."},
      {"<!ENTITY a 'x&a;'>", u"The entity \"a\" refers to itself."},
      {"<!ENTITY a '<r/>&a;&a;'>", u"The entity \"a\" refers to itself."},
      {"<!ENTITY a '&b;'><!ENTITY b '<i>&c;</i>'><!ENTITY c '&b;'>",
       u"The entity \"c\" refers to itself."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Subset);
    TLaXmlFile xml;
    xml.Options = {xoPreserveWhiteSpace};
    const xmltest::TFailure f = Failure(xml, "<!DOCTYPE r [" + c.Subset + "]><r>&a;</r>");
    if (f.Raised) {
      EXPECT_TRUE(f.Xml);
      EXPECT_EQ(f.Text, c.Canon);
      EXPECT_EQ(f.Line, 1);
    } else {
      EXPECT_EQ(CanonicalXml(xml), c.Canon);
    }
  }
}

// Text with references among stray ampersands and semicolons: each declared reference is
// found, whatever comes before it; the rest stays text. (How long such text takes, with many
// references, is the XML benchmark's to show.)
TEST(XmlFileTest, EveryDeclaredReferenceInTextIsFoundAmongOtherAmpersands) {
  const std::string subset =
      "<!DOCTYPE r [<!ENTITY a 'A'><!ENTITY b '<i>B&a;</i>'><!ENTITY c '&a;&a;&b;'>]>";
  struct TCase {
    std::string Content;
    std::u16string Canon;
  } cases[] = {
      {"&x&a;", u"<r>&amp;xA</r>"},
      {"&a b;&a;", u"<r>&amp;a b;A</r>"},
      {"& ;&a;&amp;&b;", u"<r>&amp; ;A&amp;<i>BA</i></r>"},
      {"a &amp; b &a;;&b;&c;", u"<r>a &amp; b A;<i>BA</i>AA<i>BA</i></r>"},
      {"&a;&b;&a;<i/>&a;&a;", u"<r>A<i>BA</i>A<i></i>AA</r>"},
      {"&&a;&&&b;;", u"<r>&amp;A&amp;&amp;<i>BA</i>;</r>"},
      {"&c;&c;x", u"<r>AA<i>BA</i>AA<i>BA</i>x</r>"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Content);
    TLaXmlFile xml;
    xml.Options = {xoPreserveWhiteSpace};
    const xmltest::TFailure f = Failure(xml, subset + "<r>" + c.Content + "</r>");
    EXPECT_FALSE(f.Raised) << ToUtf8(f.Text);
    EXPECT_EQ(CanonicalXml(xml), c.Canon);
  }
}

TEST(XmlFileTest, NestingIsBounded) {
  const int deep = 200000;
  TLaXmlFile xml;
  const xmltest::TFailure f = Failure(xml, Repeat("<a>", deep) + Repeat("</a>", deep));
  EXPECT_TRUE(f.Xml);
  EXPECT_EQ(f.Text, u"The elements are nested more than 10000 levels deep.");
  const int allowed = kMaxXmlDepth;
  EXPECT_NO_THROW(Read(xml, Repeat("<a>", allowed) + Repeat("</a>", allowed)));
}

TEST_F(XmlFileDirTest, ADeepTreeIsWrittenWithoutRecursion) {
  TLaXmlFile xml;
  TLaXmlElement* e = xml.AddNode(std::make_unique<TLaXmlElement>(u"r"));
  for (int i = 0; i < 100000; ++i) e = e->AddChild(std::make_unique<TLaXmlElement>(u"d"));
  e->AddChild(std::make_unique<TLaXmlElement>(u"x", ntEmptyElement));
  xml.Options.Include(xoPreserveWhiteSpace);
  const std::string out = Save(xml);
  EXPECT_EQ(out.size(), 3 + 3 + 100000 * 7 + 4 + 4);
}

TEST(XmlFileTest, ElementByElementReading) {
  const std::string doc = "<r><a><b/></a><c>text<d/></c><e/></r>";
  struct TCase {
    const char16_t* Skip;  // the element whose content is skipped
    const char16_t* Stop;  // the element that stops reading
    const char16_t* Seen;
  } cases[] = {
      {u"", u"", u"r a b c d e "},
      {u"a", u"", u"r a c d e "},
      // Skipped content may open with text, not only with markup.
      {u"c", u"", u"r a b c e "},
      {u"", u"c", u"r a b c "},
  };
  for (const TCase& c : cases) {
    TLaXmlFile xml;
    std::u16string seen;
    xml.OnElement = [&](TObject*, TLaXmlElement* Element, TLaXmlElementAction& Action) {
      seen += Element->Name + u" ";
      EXPECT_EQ(xml.CurrentIsEmpty,
                Element->Name == u"b" || Element->Name == u"d" || Element->Name == u"e");
      if (Element->Name == c.Skip) Action = eaSkip;
      if (Element->Name == c.Stop) Action = eaStop;
    };
    const bool read = Read(xml, doc);
    EXPECT_EQ(seen, c.Seen);
    EXPECT_EQ(read, std::u16string(c.Stop).empty());
    EXPECT_EQ(xml.Root(), nullptr);
  }
}

TEST(XmlFileTest, ProgressAndCancel) {
  const std::string doc = "<r>" + Repeat("<item>some text</item>", 200) + "</r>";
  TLaXmlFile xml;
  std::vector<int> figures;
  xml.OnProgress = [&](TObject*, int Percent, bool&) { figures.push_back(Percent); };
  EXPECT_TRUE(Read(xml, doc));
  ASSERT_FALSE(figures.empty());
  EXPECT_TRUE(std::is_sorted(figures.begin(), figures.end()));
  EXPECT_EQ(figures.back(), 100);

  int calls = 0;
  xml.OnProgress = [&](TObject*, int, bool& Cancel) { Cancel = ++calls == 10; };
  EXPECT_FALSE(Read(xml, doc));
  EXPECT_EQ(calls, 10);
  EXPECT_LT(xml.Root()->ChildCount(), 10);

  // An empty input fails as it should, without dividing by its size.
  xml.OnProgress = [&](TObject*, int, bool&) {};
  EXPECT_EQ(Failure(xml, "").Text, u"Invalid at the top level of the document");
}

TEST_F(XmlFileDirTest, WritingElementByElement) {
  TLaXmlFile xml;
  EXPECT_THROW(xml.BeginWrite(u""), Exception);
  xml.BeginWrite(PathOf("out.xml"));
  TLaXmlAttributes attributes;
  attributes.SetValue(u"v", u"1 < 2");
  xml.WriteStartTag(u"settings", &attributes);
  xml.WriteTextElement(u"name", u"A & B");
  xml.WriteTextElement(u"skipped", u"d", true, u"d", true);
  xml.WriteEmptyElement(u"flag");
  xml.WriteComment(u" c ");
  xml.WriteCData(u"<x>");
  xml.WriteDocType(u" d");
  xml.WriteElementDecl(u"e ANY");
  xml.WriteEndTag();
  xml.EndWrite();
  EXPECT_EQ(Get("out.xml"),
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<settings v=\"1 &lt; 2\">\r\n"
            "  <name>A &amp; B</name>\r\n"
            "  <flag/>\r\n"
            "  <!-- c -->\r\n"
            "  <![CDATA[<x>]]>\r\n"
            "  <!DOCTYPE d>\r\n"
            "  <!ELEMENT e ANY>\r\n"
            "</settings>\r\n");
}

TEST_F(XmlFileDirTest, ExternalDtdFromTheDocumentsFolderOnly) {
  std::filesystem::create_directories(Dir / "doc" / "dtd");
  Put("doc/in.dtd", "<?xml version=\"1.0\"?>\n<!ENTITY who \"inside\">");
  Put("doc/dtd/below.dtd", "<?xml version=\"1.0\"?>\n<!ENTITY who \"below\">");
  Put("out.dtd", "<?xml version=\"1.0\"?>\n<!ENTITY who \"outside\">");
  Put("doc/a.xml", "<!DOCTYPE r SYSTEM \"in.dtd\"><r>&who;</r>");
  Put("doc/b.xml", "<!DOCTYPE r SYSTEM '../out.dtd'><r>&who;</r>");
  Put("doc/c.xml", "<!DOCTYPE r PUBLIC \"-//x//y\" \"missing.dtd\"><r/>");
  Put("doc/d.xml", "<!DOCTYPE r SYSTEM \"dtd/below.dtd\"><r>&who;</r>");
  TLaXmlFile xml;
  xml.LoadFromFile(PathOf("doc/a.xml"));
  EXPECT_EQ(xml.Root()->Value, u"inside");
  // Only the document's own folder, not the folders below it.
  TLaXmlFile below;
  below.LoadFromFile(PathOf("doc/d.xml"));
  EXPECT_EQ(below.Root()->Value, u"&who;");
  TLaXmlFile refusing;
  refusing.LoadFromFile(PathOf("doc/b.xml"));
  EXPECT_EQ(refusing.Root()->Value, u"&who;");
  TLaXmlFile allowing;
  allowing.Options.Include(xoAllowExternalEntities);
  allowing.LoadFromFile(PathOf("doc/b.xml"));
  EXPECT_EQ(allowing.Root()->Value, u"outside");
  TLaXmlFile missing;
  EXPECT_THROW(missing.LoadFromFile(PathOf("doc/c.xml")), Exception);
  missing.SkipExternalDtd = true;
  EXPECT_NO_THROW(missing.LoadFromFile(PathOf("doc/c.xml")));
  // A document from a stream has no folder: nothing external is read.
  TLaXmlFile stream;
  Read(stream, "<!DOCTYPE r SYSTEM \"" + (Dir / "out.dtd").string() + "\"><r>&who;</r>");
  EXPECT_EQ(stream.Root()->Value, u"&who;");
}

TEST_F(XmlFileDirTest, DeclarationOnlyLeavesTheRestToTheCaller) {
  Put("a.xml", "<?xml version=\"1.0\"?>\n<r>x</r>");
  TLaXmlFile xml;
  xml.DeclarationOnly = true;
  xml.LoadFromFile(PathOf("a.xml"));
  EXPECT_EQ(xml.NodeCount(), 1);
  EXPECT_EQ(xml.TextFile().ReadLine(), u"<r>x</r>");
}

TEST_F(XmlFileDirTest, XmlTextTests) {
  struct TCase {
    const char16_t* Line;
    bool Any, Declared;
  } cases[] = {
      {u"<?xml version=\"1.0\"?>", true, true},
      {u"<root>", true, false},
      {u"<HTML>", false, false},
      {u"<htmlx", false, false},
      {u"text", false, false},
      {u"", false, false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TLaXmlFile::IsXmlText(c.Line, false), c.Any) << ToUtf8(c.Line);
    EXPECT_EQ(TLaXmlFile::IsXmlText(c.Line, true), c.Declared) << ToUtf8(c.Line);
  }
  Put("a.xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<r/>");
  EXPECT_TRUE(TLaXmlFile::IsXmlFile(PathOf("a.xml"), true));
  EXPECT_FALSE(TLaXmlFile::IsXmlFile(PathOf("missing.xml"), false));
  EXPECT_TRUE(TLaXmlFile::IsInvalidChar(u'\x01'));
  EXPECT_FALSE(TLaXmlFile::IsInvalidChar(u'\t'));
  EXPECT_FALSE(TLaXmlFile::IsInvalidChar(u' '));
}

}  // namespace
}  // namespace vx
