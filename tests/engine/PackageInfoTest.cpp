#include "engine/PackageInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "rtl/Streams.h"
#include "rtl/SysUtils.h"
#include "xml/LaXmlEntities.h"

namespace vx {
namespace {

TPackageInfo Read(const std::string& Bytes) {
  TReadOnlyMemoryStream stream(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  return ReadPackageInfo(stream);
}

TEST(ReadPackageInfo, RootAttributes) {
  const TPackageInfo info = Read(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<whatever packagename=\"Demo &amp; Co\" description=\"Menus in \xC3\xA4 and \xC3\xB6\" "
      "author=\"A. Author\" created=\"20080615143000\"><packagename>x</packagename></whatever>");
  EXPECT_EQ(info.Name, u"Demo & Co");
  EXPECT_EQ(info.Description, u"Menus in \u00E4 and \u00F6");
  EXPECT_EQ(info.Author, u"A. Author");
  EXPECT_EQ(info.Created, EncodeDate(2008, 6, 15) + EncodeTime(14, 30, 0, 0));
}

TEST(ReadPackageInfo, CreatedThatIsNoDateGivesZero) {
  struct Row {
    const char* Created;  // nullptr: no attribute
    TDateTime Expected;
  };
  const Row rows[] = {
      {nullptr, 0},
      {"", 0},
      {"2008-06-15", 0},
      {"20081315", 0},  // month 13
      {"yesterday", 0},
      {"20080615", EncodeDate(2008, 6, 15)},
      // Time parts that are no numbers count as 0, the date and the other parts stay.
      {"20080615xx30", EncodeDate(2008, 6, 15) + EncodeTime(0, 30, 0, 0)},
      {"20080615143000250", EncodeDate(2008, 6, 15) + EncodeTime(14, 30, 0, 250)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Created ? row.Created : "(absent)");
    std::string xml = "<package packagename=\"P\"";
    if (row.Created) xml += std::string(" created=\"") + row.Created + "\"";
    xml += "/>";
    TPackageInfo info;
    EXPECT_NO_THROW(info = Read(xml));
    EXPECT_EQ(info.Created, row.Expected);
    EXPECT_EQ(info.Name, u"P") << "the other fields are read all the same";
  }
}

TEST(ReadPackageInfo, AbsentAttributesAreEmpty) {
  const TPackageInfo info = Read("<package name=\"Demo\"/>");
  EXPECT_EQ(info.Name, u"") << "\"name\" is not \"packagename\"";
  EXPECT_EQ(info.Description, u"");
  EXPECT_EQ(info.Author, u"");
  EXPECT_EQ(info.Created, 0);
}

TEST(ReadPackageInfo, BrokenDocumentRaises) {
  EXPECT_THROW(Read("<package packagename=\"Demo\">"), EXmlException);
  EXPECT_THROW(Read("<package packagename=\"Demo\"/><second/>"), Exception);
  EXPECT_THROW(Read(""), Exception);
}

TEST(PackageDirectoryName, IsOneSafeComponent) {
  struct Row {
    const char16_t* Name;
    const char16_t* Directory;
  };
  const Row rows[] = {
      {u"Demo Package", u"Demo Package"},
      {u"Menus v1.2", u"Menus v1.2"},
      {u".config", u".config"},
      {u"\u00C4rger \u65E5\u672C", u"\u00C4rger \u65E5\u672C"},
      // Climbing out, absolute paths, drives, shares and streams.
      {u"..\\..\\Windows", u"Windows"},
      {u"../../Windows/System32", u"Windows_System32"},
      {u"C:\\x", u"C_x"},
      {u"C:", u"C"},
      {u"\\Windows", u"Windows"},
      {u"\\\\server\\share\\x", u"server_share_x"},
      {u"\\\\?\\C:\\x", u"C_x"},
      {u"a/b", u"a_b"},
      {u"a\\.\\b", u"a_b"},
      {u"file:stream", u"file_stream"},
      // Characters Windows forbids.
      {u"a<b>c\"d|e?f*g", u"a_b_c_d_e_f_g"},
      {u"tab\there\nline", u"tab_here_line"},
      // Windows strips trailing dots and spaces: the folder made would not be the one recorded.
      {u"Demo. . ", u"Demo"},
      {u"  Demo", u"Demo"},
      // Devices, whatever the case and extension.
      {u"CON", u"CON_"},
      {u"con", u"con_"},
      {u"nul.txt", u"nul_.txt"},
      {u"CON .txt", u"CON_ .txt"},
      {u"LPT1", u"LPT1_"},
      {u"com9.vxp", u"com9_.vxp"},
      {u"COM\u00B2", u"COM\u00B2_"},
      {u"CONOUT$", u"CONOUT$_"},
      {u"..\\aux", u"aux_"},
      {u"CONSOLE", u"CONSOLE"},
      {u"COM0", u"COM0"},
      {u"LPT10", u"LPT10"},
      // Nothing left.
      {u"", kPackageFallbackDirectory},
      {u"..", kPackageFallbackDirectory},
      {u".", kPackageFallbackDirectory},
      {u" . . ", kPackageFallbackDirectory},
      {u"\\", kPackageFallbackDirectory},
      {u"..\\..\\", kPackageFallbackDirectory},
      {u"<>:|", kPackageFallbackDirectory},
  };
  for (const Row& row : rows)
    EXPECT_EQ(PackageDirectoryName(row.Name), row.Directory) << ToUtf8(row.Name);
}

}  // namespace
}  // namespace vx
