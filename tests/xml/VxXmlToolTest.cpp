#include "xml/VxXmlTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include "XmlTestUtil.h"
#include "localization/LaUtils.h"

namespace vx {
namespace {

struct TRun {
  int Code;
  std::string Out;
  std::string Err;
};

TRun RunTool(std::vector<std::u16string> Args) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunVxXml(Args, out, err);
  return {code, out.str(), err.str()};
}

class VxXmlToolTest : public xmltest::XmlDirTest {};

TEST_F(VxXmlToolTest, CanonicalForm) {
  struct TCase {
    std::string In;
    std::string Canon;
  } cases[] = {
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \"E&amp;\">]>\n<!-- c -->\n"
       "<r z=\"1\" b='x\"y' a=\"&lt;&#9;&#10;\">&e; <![CDATA[<&>\"]]>\r\n<e/><?pi  data ?>"
       "<!-- inner --></r>\n<?after?>\n",
       "<r a=\"&lt;&#9;&#10;\" b=\"x&quot;y\" z=\"1\">E&amp; &lt;&amp;&gt;&quot;&#13;&#10;"
       "<e></e><?pi data ?></r><?after?>"},
      {"\xEF\xBB\xBF<a>  <b> t </b>\t</a>", "<a>  <b> t </b>&#9;</a>"},
      {"<a B=\"2\" a=\"1\" _=\"0\"/>", "<a B=\"2\" _=\"0\" a=\"1\"></a>"},
      {"<a>&#x1F600;\xC3\xA9</a>", "<a>\xF0\x9F\x98\x80\xC3\xA9</a>"},
  };
  for (const TCase& c : cases) {
    Put("doc.xml", c.In);
    const TRun r = RunTool({u"canon", PathOf("doc.xml")});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, c.Canon) << c.In;
    EXPECT_EQ(RunTool({u"check", PathOf("doc.xml")}).Code, 0);
  }
}

TEST_F(VxXmlToolTest, CanonReadsADtdBesideTheDocumentOnly) {
  std::filesystem::create_directories(Dir / "doc");
  Put("doc/names.dtd", "<?xml version=\"1.0\"?><!ENTITY who \"beside\">");
  Put("far.dtd", "<?xml version=\"1.0\"?><!ENTITY who \"far\">");
  Put("doc/a.xml", "<!DOCTYPE r SYSTEM \"names.dtd\"><r>&who;</r>");
  Put("doc/b.xml", "<!DOCTYPE r SYSTEM \"../far.dtd\"><r>&who;</r>");
  EXPECT_EQ(RunTool({u"canon", PathOf("doc/a.xml")}).Out, "<r>beside</r>");
  EXPECT_EQ(RunTool({u"canon", PathOf("doc/b.xml")}).Out, "<r>&amp;who;</r>");
  // A bare name is a document in the current folder, whose DTD is beside it.
  const std::u16string saved = CurrentDirectory();
  ASSERT_TRUE(ChangeDirectory(PathOf("doc")));
  const TRun bare = RunTool({u"canon", u"a.xml"});
  const TRun dotted = RunTool({u"canon", u"./a.xml"});
  ChangeDirectory(saved);
  EXPECT_EQ(bare.Out, "<r>beside</r>") << bare.Err;
  EXPECT_EQ(dotted.Out, bare.Out);
}

TEST_F(VxXmlToolTest, ExternalEntitiesOnlyFromFilesReallyBesideTheDocument) {
  namespace fs = std::filesystem;
  fs::create_directories(Dir / "doc" / "sub");
  fs::create_directories(Dir / "far");
  Put("doc/beside.ent", "beside");
  Put("doc/sub/below.ent", "below");
  Put("far/secret", "secret");
  struct TCase {
    std::string System;
    std::string Canon;
  } cases[] = {
      {"beside.ent", "<r>beside</r>"},
      {"./beside.ent", "<r>beside</r>"},
      {"../far/secret", "<r></r>"},
      {"sub/below.ent", "<r></r>"},
      // Links beside the document that lead out of its folder: to a file, to a folder.
      {"link.ent", "<r></r>"},
      {"farlink/secret", "<r></r>"},
  };
  std::error_code linkError;
  fs::create_symlink(Dir / "far" / "secret", Dir / "doc" / "link.ent", linkError);
  if (!linkError) fs::create_directory_symlink(Dir / "far", Dir / "doc" / "farlink", linkError);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.System);
    if (linkError && c.System.find("link") != std::string::npos) continue;
    Put("doc/e.xml", "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + c.System + "\">]><r>&e;</r>");
    const TRun r = RunTool({u"canon", PathOf("doc/e.xml")});
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, c.Canon);
  }
  // Systems without links for everyone (Windows without the privilege) skip those rows.
  if (linkError) std::cerr << "links not made: " << linkError.message() << "\n";
}

TEST_F(VxXmlToolTest, MalformedDocumentsFailWithAPosition) {
  struct TCase {
    std::string In;
    std::string Err;
  } cases[] = {
      {"<r>\n<a></b></r>", ":2:8: \"b\" end tag of the XML file does not match to \"a\" tag\n"},
      {"<r><!-- open", ":1:4: The comment is not closed.\n"},
      {"\n<r/>", ":1:1: Invalid at the top level of the document\n"},
      {"<r>\xFF</r>", ": Invalid UTF-8 string\n"},
  };
  for (const TCase& c : cases) {
    Put("bad.xml", c.In);
    for (const char16_t* command : {u"check", u"canon"}) {
      const TRun r = RunTool({command, PathOf("bad.xml")});
      EXPECT_EQ(r.Code, 1) << c.In;
      EXPECT_EQ(r.Out, "");
      EXPECT_NE(r.Err.find(c.Err), std::string::npos) << r.Err;
      EXPECT_EQ(r.Err.rfind("vxxml: ", 0), 0u) << r.Err;
    }
  }
  const TRun missing = RunTool({u"check", PathOf("missing.xml")});
  EXPECT_EQ(missing.Code, 1);
  EXPECT_FALSE(missing.Err.empty());
}

TEST_F(VxXmlToolTest, CheckRefusesDocumentsWhoseContentWouldBeLost) {
  struct TCase {
    std::string In;
    int Code;
    std::string Canon;  // or the failure
  } cases[] = {
      // Text outside the document element.
      {"<r/>tail", 1, ":1:5: Invalid at the top level of the document\n"},
      {" x<r/>", 1, ":1:2: Invalid at the top level of the document\n"},
      {"<r/>\n  &amp;", 1, ":2:3: Invalid at the top level of the document\n"},
      {"<!DOCTYPE r [<!ENTITY e ' '>]><r/>&e;", 1, "Invalid at the top level of the document\n"},
      {"<r/>\r\n\t \n", 0, "<r></r>"},
      // A 16-bit encoding named by a file of 8-bit characters.
      {"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>text</r>", 1,
       "detected \"utf-8\" encoding to the \"UTF-16\""},
      // "]>" inside a literal or a comment does not end the internal subset.
      {"<!DOCTYPE r [<!ENTITY a \"x]>y\">]><r>&a;</r>", 0, "<r>x]&gt;y</r>"},
      {"<!DOCTYPE r [<!-- ]> --><!ENTITY a 'b'>]><r>&a;</r>", 0, "<r>b</r>"},
      // The declaration of an included file says nothing of the document's encoding.
      {"<!DOCTYPE r [<!ENTITY a '<?xml version=\"1.0\" encoding=\"UTF-16\"?>Y'>]><r>&a;</r>", 0,
       "<r>Y</r>"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.In);
    Put("doc.xml", c.In);
    const TRun check = RunTool({u"check", PathOf("doc.xml")});
    EXPECT_EQ(check.Code, c.Code) << check.Err;
    const TRun canon = RunTool({u"canon", PathOf("doc.xml")});
    EXPECT_EQ(canon.Code, c.Code) << canon.Err;
    if (c.Code == 0) {
      EXPECT_EQ(canon.Out, c.Canon);
    } else {
      EXPECT_NE(check.Err.find(c.Canon), std::string::npos) << check.Err;
    }
  }
}

// Documents the setup's reader takes, each breaking one well-formedness rule of XML 1.0
// that only the strict check enforces; then documents both accept.
TEST_F(VxXmlToolTest, StrictCheckReportsWhatTheReaderTolerates) {
  struct TCase {
    std::string In;
    std::string Err;  // empty: well-formed
  } cases[] = {
      // Characters, names and references.
      {"<r>a\fb</r>", ":1:5: The character U+000C is not allowed here"},
      {"<r>&#xFFFE;</r>", ":1:4: The character U+FFFE is not allowed here"},
      {"<r>&#65</r>", ":1:8: \";\" is expected here"},
      {"<r>a & b</r>", ":1:7: A name is expected here"},
      {"<r><1a/></r>", ":1:4: \"<\" is not allowed here"},
      {"<r>]]></r>", ":1:4: \"]]>\" is not allowed here"},
      // Tags and attributes.
      {"<r a='1'b='2'/>", ":1:9: White space is expected here"},
      {"<r a='<'/>", ":1:7: \"<\" is not allowed here"},
      // Comments, processing instructions, the declaration.
      {"<r><!-- a -- b --></r>", ":1:11: \"--\" is not allowed here"},
      {"<r><?XmL x?></r>", ":1:4: The processing instruction target \"XmL\" is reserved"},
      {" <?xml version='1.0'?><r/>", ":1:2: The processing instruction target \"xml\" is reserved"},
      {"<?xml version='1.0' standalone='maybe'?><r/>", "\"yes\" or \"no\" is expected here"},
      {"<?xml version='1.0' encoding='utf 8'?><r/>", "The encoding \"utf 8\" is not supported"},
      {"<!-- no element -->", ":1:20: The document has no element"},
      // The document type declaration and the internal subset.
      {"<!DOCTYPE r PUBLIC '{' 'x'><r/>", ":1:21: The character U+007B is not allowed here"},
      {"<!DOCTYPE r [<!ELEMENT r (a|b,c)>]><r/>", ":1:30: \")\" is expected here"},
      {"<!DOCTYPE r [<!ELEMENT r (#PCDATA|a)>]><r/>", ":1:36: \")*\" is expected here"},
      {"<!DOCTYPE r [<!ATTLIST r a CDATA>]><r/>", ":1:33: White space is expected here"},
      {"<!DOCTYPE r [<!ENTITY % p 'x'><!ENTITY e '%p;'>]><r/>", ":1:43: \"%\" is not allowed"},
      // Entities.
      {"<r>&u;</r>", ":1:4: The entity \"u\" is not declared"},
      {"<!DOCTYPE r [<!NOTATION n SYSTEM 'n'><!ENTITY u SYSTEM 'u' NDATA n>]><r>&u;</r>",
       "The entity \"u\" is unparsed data and cannot be referred to here"},
      {"<!DOCTYPE r [<!ENTITY x SYSTEM 'x.ent'>]><r a='&x;'/>",
       "The entity \"x\" is external and cannot be referred to in an attribute value"},
      {"<!DOCTYPE r [<!ENTITY l '&#60;'>]><r a='&l;'/>", ":1:41: \"<\" is not allowed here"},
      {"<!DOCTYPE r [<!ENTITY e '<a>'>]><r>&e;</a></r>",
       ":1:36: The end tag of the \"a\" element is missing."},
      {"<!DOCTYPE r [<!ENTITY a '&b;'><!ENTITY b '&a;'>]><r x='&a;'/>",
       "The entity \"a\" refers to itself."},
      // Well-formed: declarations of every kind, entities where they may stand.
      {"<?xml version='1.0' encoding='UTF-8' standalone='no'?>\n"
       "<!DOCTYPE r [\n<!ELEMENT r (#PCDATA|a)*><!ELEMENT a ((b|c)+,d?)>\n"
       "<!ATTLIST r x CDATA #IMPLIED y (p|q) 'p' z NOTATION (n) #REQUIRED>\n"
       "<!NOTATION n PUBLIC '-//n//EN'><!ENTITY % p '<!ENTITY g \"G&#38;#38;#38;\">'> %p;\n"
       "<!ENTITY t 'T<a>x</a>&g;'><!-- c --><?pi data?>]>\n"
       "<r x='&g;&#x41;' z='n'>&t;<![CDATA[<&]]><?p?>&amp;&lt;</r><!-- end -->\n",
       ""},
      {"<!DOCTYPE r SYSTEM 'r.ent'><r>&declared-elsewhere;</r>", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.In);
    Put("doc.xml", c.In);
    // The setup's reader takes each of them.
    const TRun tolerant = RunTool({u"check", PathOf("doc.xml")});
    EXPECT_EQ(tolerant.Code, 0) << tolerant.Err;
    const TRun strict = RunTool({u"check", u"--strict", PathOf("doc.xml")});
    EXPECT_EQ(strict.Code, c.Err.empty() ? 0 : 1) << strict.Err;
    EXPECT_EQ(strict.Out, "");
    if (!c.Err.empty()) {
      EXPECT_NE(strict.Err.find(c.Err), std::string::npos) << strict.Err;
    }
  }
}

TEST_F(VxXmlToolTest, StrictCheckOfEncodings) {
  struct TCase {
    std::string In;
    std::string Err;
  } cases[] = {
      {"\xEF\xBB\xBF<r>\xC3\xA9</r>", ""},
      {"<?xml version='1.0' encoding='ISO-8859-1'?><r>\xE9</r>", ""},
      {std::string("\xFF\xFE<\0r\0/\0>\0", 10), ""},
      {std::string("\xFF\xFE<\0r\0>\0\x00\xD8<\0/\0r\0>\0", 18),
       ":1:4: The character U+D800 is not allowed here"},
      {"<?xml version='1.0' encoding='US-ASCII'?><r>\xE9</r>", "The bytes are not valid US-ASCII"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.In);
    Put("doc.xml", c.In);
    const TRun strict = RunTool({u"check", u"--strict", PathOf("doc.xml")});
    EXPECT_EQ(strict.Code, c.Err.empty() ? 0 : 1) << strict.Err;
    if (!c.Err.empty()) {
      EXPECT_NE(strict.Err.find(c.Err), std::string::npos) << strict.Err;
    }
  }
}

TEST_F(VxXmlToolTest, RoundtripKeepsTheBytes) {
  const std::string doc = "\xEF\xBB\xBF<r  a = '1' >\r\n\t<b>x &#38; y</b> <c/>\r\n</r >";
  Put("in.xml", doc);
  const TRun r = RunTool({u"roundtrip", PathOf("in.xml"), PathOf("out.xml")});
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(Get("out.xml"), doc);
}

TEST_F(VxXmlToolTest, Misuse) {
  for (const std::vector<std::u16string>& args : {std::vector<std::u16string>{},
                                                  {u"check"},
                                                  {u"canon", u"a", u"b"},
                                                  {u"roundtrip", u"a"},
                                                  {u"other", u"a"}}) {
    const TRun r = RunTool(args);
    EXPECT_EQ(r.Code, 2);
    EXPECT_NE(r.Err.find("usage: vxxml check FILE"), std::string::npos);
  }
}

}  // namespace
}  // namespace vx
