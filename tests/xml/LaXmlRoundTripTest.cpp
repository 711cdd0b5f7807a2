// Documents read and written back: byte for byte with kept whitespace, and as the same tree
// through the indented form.
#include <gtest/gtest.h>

#include "XmlTestUtil.h"
#include "rtl/SysUtils.h"
#include "xml/LaXmlFile.h"

namespace vx {
namespace {

using xmltest::Read;

// UTF-16 bytes of ASCII text, with the mark.
std::string Utf16(const std::string& Ascii, bool BigEndian) {
  std::string out = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : Ascii) {
    if (BigEndian) out += '\0';
    out += c;
    if (!BigEndian) out += '\0';
  }
  return out;
}

const char kUtf8Document[] =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone='yes' ?>\r\n"
    "<!DOCTYPE doc [\r\n"
    "  <!ENTITY company \"Vexilon\">\r\n"
    "  <!-- in the subset -->\r\n"
    "]>\r\n"
    "<?editor mode=\"full\"?>\r\n"
    "<!-- a comment with <markup> & more -->\r\n"
    "<doc  xmlns:x=\"urn:x\"\tversion = '2' >\r\n"
    "\t<title lang=\"de\">Gr\xC3\xBC\xC3\x9F"
    "e &amp; &lt;Tags&gt; \xE2\x82\xAC</title>\r\n"
    "  <quotes a='say \"hi\"' b=\"it's\" c=\"&quot;&apos;\" d='&#60;&#x3E;'/>\r\n"
    "  <text>  leading and trailing  </text>\r\n"
    "  <mixed>one <b>two</b> three<br/>four </mixed>\r\n"
    "  <code><![CDATA[if (a < b && c > d) { }]]></code>\r\n"
    "  <numeric>&#60;tag&#62; &#x26; &#160;</numeric>\r\n"
    "  <empty></empty><empty2 /><blank>   </blank>\r\n"
    "  <x:item x:id=\"1\"\r\n"
    "          name=\"multi line\"/>\r\n"
    "  <script><% server code %></script>\r\n"
    "</doc >\r\n"
    "<!-- after -->\r\n";

const char kUnixDocument[] =
    "\xEF\xBB\xBF<settings>\n  <value id=\"a\">1</value>\n  <value id=\"b\">2</value>\n"
    "  <list>\n    <entry/>\n  </list>\n</settings>\n";

const char kCodePageDocument[] =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
    "<r a=\"\x80 caf\xE9\">na\xEFve &amp; \xA9</r>\r\n";

class XmlRoundTripTest : public xmltest::XmlDirTest {};

TEST_F(XmlRoundTripTest, KeptWhitespaceGivesTheSameBytes) {
  const std::string utf16 =
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<r a='1'>\r\n  <b>x &amp; y</b>\r\n</r>";
  struct TCase {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"utf-8 with mark", kUtf8Document},          {"LF line breaks", kUnixDocument},
      {"utf-16le with mark", Utf16(utf16, false)}, {"utf-16be with mark", Utf16(utf16, true)},
      {"windows-1252", kCodePageDocument},
  };
  for (const TCase& c : cases) {
    Put("in.xml", c.Bytes);
    TLaXmlFile xml;
    xml.Options.Include(xoPreserveWhiteSpace);
    xml.LoadFromFile(PathOf("in.xml"));
    xml.SaveToFile(PathOf("out.xml"));
    EXPECT_EQ(Get("out.xml"), c.Bytes) << c.Name;
  }
}

// The tree as text: names, kinds, attribute values and contents, without the blanks that
// indentation adds or takes.
std::u16string Dump(const TLaXmlElement& E) {
  std::u16string out =
      IntToStr(E.NodeType == ntEmptyElement ? ntElement : E.NodeType) + u":" + E.Name + u"[";
  for (int i = 0; i < E.Attributes.Count(); ++i)
    out += E.Attributes.Items(i)->Name + u"=" + E.Attributes.Items(i)->Value + u";";
  out += u"]" + E.Value + u"{";
  for (int i = 0; i < E.ChildCount(); ++i) out += Dump(*E.Children(i));
  return out + u"}";
}

std::u16string Dump(const TLaXmlFile& Xml) {
  std::u16string out;
  for (int i = 0; i < Xml.NodeCount(); ++i) out += Dump(*Xml.Nodes(i));
  return out;
}

class XmlRealWorldTest : public xmltest::XmlDirTest {};

TEST_F(XmlRealWorldTest, ReadWriteReadKeepsTheTree) {
  struct TCase {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"xliff",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
       "  <file source-language=\"en\" target-language=\"de\" datatype=\"plaintext\" "
       "original=\"app.rc\">\n"
       "    <body>\n"
       "      <trans-unit id=\"IDS_OPEN\" resname=\"IDS_OPEN\">\n"
       "        <source>&amp;Open...</source>\n"
       "        <target state=\"translated\">&amp;\xC3\x96"
       "ffnen...</target>\n"
       "        <note from=\"dev\">Menu item; keep the \"&amp;\" hot key.</note>\n"
       "      </trans-unit>\n"
       "      <trans-unit id=\"IDS_SIZE\"><source>Size: %d KB</source></trans-unit>\n"
       "    </body>\n"
       "  </file>\n"
       "</xliff>\n"},
      {"svg",
       "<?xml version=\"1.0\" standalone=\"no\"?>\n"
       "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
       "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
       "<svg width=\"120\" height=\"80\" viewBox=\"0 0 120 80\" "
       "xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
       "  <title>Flag</title>\n"
       "  <defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#fff\"/>"
       "<stop offset=\"1\" stop-color=\"#00f\"/></linearGradient></defs>\n"
       "  <rect x=\"0\" y=\"0\" width=\"120\" height=\"80\" fill=\"url(#g)\"/>\n"
       "  <text x=\"10\" y=\"40\" font-family=\"Verdana\">A &lt; B</text>\n"
       "  <style><![CDATA[ rect { stroke: #000; } ]]></style>\n"
       "</svg>\n"},
      {"resx",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
       "<root>\r\n"
       "  <!-- Microsoft ResX Schema, version 2.0 -->\r\n"
       "  <xsd:schema id=\"root\" xmlns=\"\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
       "xmlns:msdata=\"urn:schemas-microsoft-com:xml-msdata\">\r\n"
       "    <xsd:element name=\"root\" msdata:IsDataSet=\"true\"/>\r\n"
       "  </xsd:schema>\r\n"
       "  <resheader name=\"resmimetype\">\r\n"
       "    <value>text/microsoft-resx</value>\r\n"
       "  </resheader>\r\n"
       "  <data name=\"button1.Text\" xml:space=\"preserve\">\r\n"
       "    <value>  OK  </value>\r\n"
       "    <comment>Button caption</comment>\r\n"
       "  </data>\r\n"
       "</root>\r\n"},
  };
  for (const TCase& c : cases) {
    Put("in.xml", c.Bytes);
    TLaXmlFile first;
    first.LoadFromFile(PathOf("in.xml"));
    ASSERT_NE(first.Root(), nullptr) << c.Name;
    first.SaveToFile(PathOf("out.xml"));
    // Writing ends with the document element forgotten; the nodes stay.
    EXPECT_EQ(first.Root(), nullptr);
    TLaXmlFile second;
    second.LoadFromFile(PathOf("out.xml"));
    EXPECT_EQ(Dump(first), Dump(second)) << c.Name;
  }
}

TEST_F(XmlRealWorldTest, TheSettingsFileAsTheInstallRunWritesIt) {
  TLaXmlFile writer;
  writer.BeginWrite(PathOf("Vexilon.vxo"));
  writer.WriteStartTag(u"options");
  TLaXmlAttributes languages;
  languages.SetValue(u"ui", u"DEU");
  writer.WriteEmptyElement(u"languages", &languages);
  writer.WriteStartTag(u"projects");
  writer.WriteTextElement(u"item", u"C:\\Users\\Anna\\Documents\\Vexilon\\Samples\\R&D <1>.vxp");
  writer.WriteTextElement(u"item", u"\\Samples\\Caf\u00e9.vxp");
  writer.WriteEndTag();
  writer.WriteEndTag();
  writer.EndWrite();
  EXPECT_EQ(Get("Vexilon.vxo"),
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
            "<options>\r\n"
            "  <languages ui=\"DEU\"/>\r\n"
            "  <projects>\r\n"
            "    <item>C:\\Users\\Anna\\Documents\\Vexilon\\Samples\\R&amp;D &lt;1>.vxp</item>\r\n"
            "    <item>\\Samples\\Caf\xC3\xA9.vxp</item>\r\n"
            "  </projects>\r\n"
            "</options>\r\n");
  TLaXmlFile first;
  first.LoadFromFile(PathOf("Vexilon.vxo"));
  EXPECT_EQ(first.Root()->FindChild(u"languages")->Attributes.GetValue(u"ui"), u"DEU");
  EXPECT_EQ(first.Root()->FindChild(u"projects")->FindChild(u"item", 1)->Value,
            u"\\Samples\\Caf\u00e9.vxp");
  first.SaveToFile(PathOf("again.vxo"));
  EXPECT_EQ(Get("again.vxo"), Get("Vexilon.vxo"));
}

}  // namespace
}  // namespace vx
