#include "localization/LaUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../common/ScratchName.h"
#include "rtl/SysUtils.h"

namespace vx {
namespace {

std::string U8(std::u16string_view s) {
  return ToUtf8(s);
}

// --- Windows version -----------------------------------------------------------------

struct VersionCase {
  uint32_t Platform, Major, Minor;
  uint8_t ProductType;
  int Metric98;
  uint8_t Class;
  bool W2k, Vista;
};

TEST(WindowsVersion, ClassTable) {
  const VersionCase cases[] = {
      {kPlatform9x, 4, 0, 0, 0, 1, false, false},   // 95
      {kPlatform9x, 4, 10, 0, 0, 2, false, false},  // 98
      {kPlatform9x, 4, 90, 0, 0, 3, false, false},  // Me
      {kPlatformNT, 3, 51, 1, 0, 4, false, false},  // NT 3.51
      {kPlatformNT, 4, 0, 1, 0, 4, false, false},   // NT 4
      {kPlatformNT, 5, 0, 1, 0, 5, true, false},    // 2000
      {kPlatformNT, 5, 1, 1, 0, 6, true, false},    // XP
      {kPlatformNT, 5, 2, 3, 0, 7, true, false},    // 5.2, metric 98 is 0
      {kPlatformNT, 5, 2, 3, 1, 8, true, false},    // 5.2, metric 98 set
      {kPlatformNT, 6, 0, 1, 0, 9, true, true},     // 6.0 workstation
      {kPlatformNT, 6, 0, 3, 0, 10, true, true},    // 6.0 server
      {kPlatformNT, 6, 0, 2, 0, 10, true, true},    // 6.0 domain controller
      {kPlatformNT, 6, 1, 3, 0, 11, true, true},    // 6.1 server
      {kPlatformNT, 6, 1, 1, 0, 12, true, true},    // 6.1 workstation
      {kPlatformNT, 6, 2, 1, 0, 0, true, true},     // 6.2
      {kPlatformNT, 6, 3, 1, 0, 0, true, true},     // 6.3
      {kPlatformNT, 10, 0, 1, 0, 0, true, true},    // 10.0
      {kPlatformNT, 5, 3, 1, 0, 0, true, false},    // an unlisted 5.x
      {0, 6, 1, 1, 0, 0, false, false},             // not a Windows platform id
  };
  for (const VersionCase& c : cases) {
    TOsVersionInfo info;
    info.PlatformId = c.Platform;
    info.Major = c.Major;
    info.Minor = c.Minor;
    info.ProductType = c.ProductType;
    info.SystemMetric98 = c.Metric98;
    const TWindowsVersion v = WindowsVersionOf(info);
    SCOPED_TRACE(testing::Message() << c.Platform << " " << c.Major << "." << c.Minor << " type "
                                    << int(c.ProductType));
    EXPECT_EQ(v.Class, c.Class);
    EXPECT_EQ(IsWindows2000OrLater(v), c.W2k);
    EXPECT_EQ(IsVistaOrLater(v), c.Vista);
  }
}

TEST(WindowsVersion, DetailsFromClassFiveOn) {
  TOsVersionInfo info;
  info.PlatformId = kPlatformNT;
  info.Major = 5;
  info.Minor = 1;
  info.Build = 2600;
  info.ServicePack = u"Service Pack 3";
  info.ServicePackMajor = 3;
  info.ServicePackMinor = 1;
  info.SuiteMask = 0x200 | 0x100;
  info.ProductType = 1;
  TWindowsVersion v = WindowsVersionOf(info);
  EXPECT_EQ(v.Build, 2600u);
  EXPECT_EQ(v.ServicePack, u"Service Pack 3");
  EXPECT_EQ(v.ServicePackMajor, 3);
  EXPECT_EQ(v.ServicePackMinor, 1);
  EXPECT_TRUE(v.HomeEdition);
  EXPECT_EQ(v.ProductKind, 0);

  info.SuiteMask = 0x100;
  for (auto [type, kind] : {std::pair<uint8_t, uint8_t>{1, 0}, {2, 2}, {3, 1}}) {
    info.ProductType = type;
    v = WindowsVersionOf(info);
    EXPECT_FALSE(v.HomeEdition);
    EXPECT_EQ(v.ProductKind, kind) << int(type);
  }
  // From 6.2 on the class is 0 and the details stay 0 with it.
  info.Major = 10;
  info.Minor = 0;
  info.SuiteMask = 0x200;
  v = WindowsVersionOf(info);
  EXPECT_EQ(v.Class, 0);
  EXPECT_EQ(v.ServicePackMajor, 0);
  EXPECT_FALSE(v.HomeEdition);
  EXPECT_EQ(v.ProductKind, 0);
}

TEST(WindowsVersion, NineXBuildIsMaskedAndHasNoDetails) {
  TOsVersionInfo info;
  info.PlatformId = kPlatform9x;
  info.Major = 4;
  info.Minor = 10;
  info.Build = 0x040A0888;
  info.ServicePackMajor = 1;
  info.SuiteMask = 0x200;
  info.ProductType = 1;
  const TWindowsVersion v = WindowsVersionOf(info);
  EXPECT_EQ(v.Build, 0x0888u);
  EXPECT_EQ(v.ServicePackMajor, 0);
  EXPECT_FALSE(v.HomeEdition);
}

// --- Path helpers --------------------------------------------------------------------

TEST(PathHelpers, Backslashes) {
  const std::pair<std::u16string, std::u16string> include[] = {
      {u"", u""}, {u"C:", u"C:\\"}, {u"C:\\", u"C:\\"}, {u"a\\b", u"a\\b\\"}};
  for (const auto& [in, out] : include) EXPECT_EQ(IncludeBackslash(in), out) << U8(in);
  const std::pair<std::u16string, std::u16string> exclude[] = {
      {u"", u""}, {u"C:\\", u"C:"}, {u"a\\b\\\\", u"a\\b\\"}, {u"a\\b", u"a\\b"}};
  for (const auto& [in, out] : exclude) EXPECT_EQ(ExcludeBackslash(in), out) << U8(in);
}

TEST(PathHelpers, JoinPathNeverDoublesTheSeparator) {
  struct TCase {
    std::u16string Dir, Name, Joined;
  };
  const TCase cases[] = {
      {u"C:\\Users\\me\\Documents", u"Vexilon 2008", u"C:\\Users\\me\\Documents\\Vexilon 2008"},
      // Wine gives the documents folder with its backslash; a drive root always has one.
      {u"C:\\users\\me\\Documents\\", u"Vexilon 2008", u"C:\\users\\me\\Documents\\Vexilon 2008"},
      {u"D:\\", u"Vexilon 2008", u"D:\\Vexilon 2008"},
      {u"C:\\a", u"\\b\\c", u"C:\\a\\b\\c"},
      {u"\\\\server\\share\\", u"x", u"\\\\server\\share\\x"},
      {u"", u"Vexilon 2008", u"\\Vexilon 2008"},
  };
  for (const TCase& c : cases) EXPECT_EQ(JoinPath(c.Dir, c.Name), c.Joined) << U8(c.Dir);
}

TEST(PathHelpers, IsRelativePath) {
  const std::pair<std::u16string, bool> cases[] = {
      {u"", false},         {u"\\dir\\file", false}, {u"\\\\server\\share", false},
      {u"C:\\dir", false},  {u"C:name", false},      {u"a", true},
      {u"dir\\file", true}, {u"..\\file", true},     {u"ab", true}};
  for (const auto& [path, relative] : cases) EXPECT_EQ(IsRelativePath(path), relative) << U8(path);
}

struct RelCase {
  std::u16string Path, Base, Expected;
};

// The same expectations hold for our own computation (native build) and the system's
// (Windows build).
TEST(PathHelpers, RelativePath) {
  const RelCase cases[] = {
      {u"C:\\a\\b\\c.txt", u"C:\\a\\b", u".\\c.txt"},
      {u"C:\\a\\b\\c.txt", u"C:\\a\\b\\", u".\\c.txt"},
      {u"C:\\a\\b\\c\\d.txt", u"C:\\a\\b", u".\\c\\d.txt"},
      {u"C:\\a\\c.txt", u"C:\\a\\b\\", u"..\\c.txt"},
      {u"C:\\x\\c.txt", u"C:\\a\\b", u"..\\..\\x\\c.txt"},
      {u"c:\\A\\B\\c.txt", u"C:\\a\\b", u".\\c.txt"},
      {u"C:\\a\\bc\\d.txt", u"C:\\a\\b", u"..\\bc\\d.txt"},
      {u"C:\\a\\b\\c\\", u"C:\\a\\b", u".\\c"},
      {u"C:\\c.txt", u"C:\\", u".\\c.txt"},
      {u"C:\\", u"C:\\a", u".."},
      {u"C:\\a\\b", u"C:\\A\\B\\", u""},
      {u"a\\c.txt", u"a\\b", u"..\\c.txt"},
      {u"\\\\srv\\share\\b\\c.txt", u"\\\\srv\\share\\a", u"..\\b\\c.txt"},
      // No relative form: the path stays whole. Another share of the same server is another
      // volume: "..\..\other" would resolve inside the base's own share.
      {u"\\\\srv\\other\\c.txt", u"\\\\srv\\share\\a\\", u"\\\\srv\\other\\c.txt"},
      {u"\\\\SRV\\Share\\c.txt", u"\\\\srv\\share\\a", u"..\\c.txt"},
      {u"D:\\a\\b\\c.txt", u"C:\\a\\b", u"D:\\a\\b\\c.txt"},
      {u"\\\\srv2\\share\\a\\c.txt", u"\\\\srv\\share\\a", u"\\\\srv2\\share\\a\\c.txt"},
      {u"C:\\a\\c.txt", u"\\\\srv\\share\\a", u"C:\\a\\c.txt"},
      {u"x\\c.txt", u"a\\b", u"x\\c.txt"},
      {u"C:\\a\\b\\c.txt", u"", u"C:\\a\\b\\c.txt"},
  };
  for (const RelCase& c : cases)
    EXPECT_EQ(U8(RelativePath(c.Path, c.Base)), U8(c.Expected))
        << U8(c.Path) << " against " << U8(c.Base);
}

TEST(PathHelpers, FileTitleRemoveExtensionDotExtension) {
  const std::pair<std::u16string, std::u16string> titles[] = {{u"C:\\dir\\file.txt", u"file"},
                                                              {u"C:\\dir.x\\file", u"file"},
                                                              {u"archive.tar.gz", u"archive.tar"},
                                                              {u"C:name.ext", u"name"},
                                                              {u"C:\\dir\\", u""}};
  for (const auto& [in, out] : titles) EXPECT_EQ(FileTitle(in), out) << U8(in);
  const std::pair<std::u16string, std::u16string> removed[] = {
      {u"readme.txt", u"readme"},
      {u"readme.", u"readme"},
      {u"readme", u"readme"},
      {u"dir.d\\readme", u"dir.d\\readme"},
      {u"C:\\dir\\a.b.c", u"C:\\dir\\a.b"}};
  for (const auto& [in, out] : removed) EXPECT_EQ(RemoveExtension(in), out) << U8(in);
  EXPECT_EQ(DotExtension(u""), u"");
  EXPECT_EQ(DotExtension(u"vxp"), u".vxp");
  EXPECT_EQ(DotExtension(u".vxp"), u".vxp");
}

TEST(PathHelpers, IsRootPath) {
  const std::pair<std::u16string, bool> cases[] = {
      {u"C:\\", true},       {u"\\\\server\\", true},
      {u"C:\\dir\\", false}, {u"\\\\server\\share\\", false},
      {u"\\", false},        {u"", false},
      {u"\\\\\\", false}};
  for (const auto& [path, root] : cases) EXPECT_EQ(IsRootPath(path), root) << U8(path);
}

TEST(PathHelpers, DirectoryChain) {
  using V = std::vector<std::u16string>;
  const std::pair<std::u16string, V> cases[] = {
      {u"C:\\a\\b", V{u"C:\\a", u"C:\\a\\b"}},
      {u"C:\\a\\b\\", V{u"C:\\a", u"C:\\a\\b"}},
      {u"C:\\", V{}},
      {u"C:", V{}},
      {u"", V{}},
      {u"\\\\srv\\share\\x", V{u"\\\\srv\\share", u"\\\\srv\\share\\x"}},
      {u"\\\\srv", V{}},
      {u"\\top\\sub", V{u"\\top", u"\\top\\sub"}},
      {u"rel\\sub", V{u"rel", u"rel\\sub"}},
  };
  for (const auto& [path, chain] : cases) EXPECT_EQ(DirectoryChain(path), chain) << U8(path);
}

TEST(PathHelpers, StripRemovableDrive) {
  auto removable = [](std::u16string_view) { return dkRemovable; };
  auto fixed = [](std::u16string_view) { return dkOther; };
  EXPECT_EQ(StripRemovableDrive(u"E:\\dir\\f", u"e:\\setup", removable), u"\\dir\\f");
  EXPECT_EQ(StripRemovableDrive(u"E:\\dir\\f", u"F:\\setup", removable), u"E:\\dir\\f");
  EXPECT_EQ(StripRemovableDrive(u"E:\\dir\\f", u"", removable), u"E:\\dir\\f");
  EXPECT_EQ(StripRemovableDrive(u"E:\\dir\\f", u"E:\\setup", fixed), u"E:\\dir\\f");
  EXPECT_EQ(StripRemovableDrive(u"\\\\s\\x", u"\\\\s", removable), u"\\\\s\\x");
}

TEST(PathHelpers, DriveKindOfType) {
  const std::pair<unsigned, TDriveKind> cases[] = {{0, dkOther}, {1, dkOther},   {2, dkRemovable},
                                                   {3, dkOther}, {4, dkNetwork}, {5, dkCdRom},
                                                   {6, dkCdRom}, {7, dkOther}};
  for (auto [type, kind] : cases) EXPECT_EQ(DriveKindOfType(type), kind) << type;
}

class AbsolutePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir_ = std::filesystem::temp_directory_path() / vx::test::ScratchName("vx-abs-");
    std::filesystem::create_directories(Dir_);
    Base_ = Dir_.u16string();
  }
  void TearDown() override { std::filesystem::remove_all(Dir_); }
  std::filesystem::path Dir_;
  std::u16string Base_;
};

TEST_F(AbsolutePathTest, Rules) {
  const std::u16string cwd = CurrentDirectory();
  EXPECT_EQ(AbsolutePath(u".", Base_, true), Base_);
  EXPECT_EQ(AbsolutePath(u"", Base_, true), Base_);
  EXPECT_EQ(AbsolutePath(u".", Base_, false), u"");
  EXPECT_EQ(AbsolutePath(u".", u"", true), cwd);
  EXPECT_EQ(AbsolutePath(u"name.txt", Base_, false), IncludeBackslash(Base_) + u"name.txt");
  EXPECT_EQ(AbsolutePath(u"name.txt", u"", false), IncludeBackslash(cwd) + u"name.txt");
  // Relative with a directory part, against an existing base: expanded inside it.
  EXPECT_EQ(AbsolutePath(u"sub\\..\\other\\a.txt", Base_, false),
            IncludeBackslash(Base_) + u"other\\a.txt");
  EXPECT_EQ(AbsolutePath(u"sub\\a.txt", Base_, false), IncludeBackslash(Base_) + u"sub\\a.txt");
  // Against a missing base the current directory is put in front.
  EXPECT_EQ(AbsolutePath(u"sub\\a.txt", Base_ + u"-missing", false),
            IncludeBackslash(cwd) + u"sub\\a.txt");
  // Anything else is already absolute.
  EXPECT_EQ(AbsolutePath(u"C:\\x\\a.txt", Base_, false), u"C:\\x\\a.txt");
  EXPECT_EQ(AbsolutePath(u"\\x\\a.txt", Base_, false), u"\\x\\a.txt");
  EXPECT_EQ(CurrentDirectory(), cwd);
}

// --- Small conversions ---------------------------------------------------------------

TEST(Conversions, PosIgnoreCase) {
  EXPECT_EQ(PosIgnoreCase(u"xml", u"<?XML version"), 3);
  EXPECT_EQ(PosIgnoreCase(u"\u00C4B", u"x\u00E4b"), 2);
  EXPECT_EQ(PosIgnoreCase(u"abc", u"ab"), 0);
  EXPECT_EQ(PosIgnoreCase(u"", u"abc"), 0);
  EXPECT_EQ(PosIgnoreCase(u"q", u"abc"), 0);
}

TEST(Conversions, Utf8SequenceLength) {
  const std::pair<int, int> cases[] = {{0x00, 1}, {0x41, 1}, {0x7F, 1}, {0x80, 0},
                                       {0xBF, 0}, {0xC0, 2}, {0xC3, 2}, {0xDF, 2},
                                       {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xFF, 4}};
  for (auto [lead, length] : cases)
    EXPECT_EQ(Utf8SequenceLength(static_cast<uint8_t>(lead)), length) << lead;
}

TEST(Conversions, SwapBytesAndMakeLangId) {
  uint16_t v = 0xFEFF;
  SwapBytes(v);
  EXPECT_EQ(v, 0xFFFE);
  v = 0x1234;
  SwapBytes(v);
  EXPECT_EQ(v, 0x3412);
  EXPECT_EQ(MakeLangId(7, 1), 0x0407);
  EXPECT_EQ(MakeLangId(4, 2), 0x0804);
  EXPECT_EQ(MakeLangId(0x1A, 0x0A), 0x281A);
}

TEST(TimeStamps, Format) {
  const TDateTime dt = ComposeDateTime(EncodeDate(2009, 3, 5), EncodeTime(7, 8, 9, 10));
  EXPECT_EQ(FormatTimeStamp(dt, true), u"20090305070809010");
  EXPECT_EQ(FormatTimeStamp(dt, false), u"20090305070809");
  EXPECT_EQ(FormatTimeStamp(EncodeDate(1, 1, 1), true), u"00010101000000000");
}

TEST(TimeStamps, ParseRoundTripAndTolerantTime) {
  const TDateTime dt = ComposeDateTime(EncodeDate(2009, 3, 5), EncodeTime(7, 8, 9, 10));
  EXPECT_EQ(FormatTimeStamp(ParseTimeStamp(u"20090305070809010"), true), u"20090305070809010");
  EXPECT_DOUBLE_EQ(ParseTimeStamp(u"20090305070809010"), dt);
  EXPECT_EQ(ParseTimeStamp(u""), 0);
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"20090305", u"20090305000000000"},           // no time
      {u"2009030507", u"20090305070000000"},         // hour only
      {u"200903050", u"20090305000000000"},          // half an hour part
      {u"20090305257099xyz", u"20090305000000000"},  // every time part invalid
      {u"20090305076109", u"20090305070009000"},     // minute out of range
      {u"2009030507080901", u"20090305070809000"},   // short milliseconds
      {u"20090305070809010trailing", u"20090305070809010"},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(FormatTimeStamp(ParseTimeStamp(in), true), out) << U8(in);
}

TEST(TimeStamps, InvalidDateRaises) {
  const std::u16string cases[] = {u"2",        u"2009",     u"200903",   u"2009030",
                                  u"00000305", u"20091305", u"20090230", u"20090005",
                                  u"2009-3-5", u"x0090305", u" 2009030"};
  for (const std::u16string& text : cases) {
    try {
      ParseTimeStamp(text);
      ADD_FAILURE() << "no error for " << U8(text);
    } catch (const EConvertError& e) {
      EXPECT_NE(std::string(e.what()).find(U8(text)), std::string::npos) << e.what();
    }
  }
}

// Reading a short time stamp from the middle of a buffer never touches what follows it.
TEST(TimeStamps, NeverReadsPastTheText) {
  const std::u16string buffer = u"2009030507999999999";
  EXPECT_EQ(FormatTimeStamp(ParseTimeStamp(std::u16string_view(buffer).substr(0, 10)), true),
            u"20090305070000000");
}

// --- The library's error -------------------------------------------------------------

class EPositionError : public ELaException {
 public:
  EPositionError(std::u16string message, int position)
      : ELaException(std::move(message)), Position(position) {}
  void GetDetails(TStringList& Lines) const override {
    Lines.Add(u"in position " + IntToStr(Position));
  }
  int Position;
};

TEST(LaException, CarriesMessageAndDetails) {
  try {
    throw EPositionError(u"bad byte", 7);
  } catch (const ELaException& e) {
    EXPECT_EQ(e.Message(), u"bad byte");
    TStringList lines;
    lines.Add(u"first");
    e.GetDetails(lines);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.Strings(1), u"in position 7");
  }
  EXPECT_THROW(throw EPositionError(u"x", 1), Exception);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// --- File version ------------------------------------------------------------------------

// The start of a version resource as resource compilers write it: the VS_VERSIONINFO
// header, its key, padding, and the fixed file information of FileVersion a.b.c.d.
std::vector<uint8_t> VersionResource(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  std::vector<uint8_t> data;
  auto word = [&](uint32_t v) {
    data.push_back(static_cast<uint8_t>(v));
    data.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto dword = [&](uint32_t v) {
    word(v & 0xFFFF);
    word(v >> 16);
  };
  word(92);  // length of this block without children
  word(52);  // the fixed information's size
  word(0);   // binary
  for (char16_t ch : std::u16string(u"VS_VERSION_INFO")) word(ch);
  word(0);
  word(0);  // padding to a 32-bit boundary
  dword(0xFEEF04BD);
  dword(0x00010000);
  dword(static_cast<uint32_t>(a) << 16 | b);
  dword(static_cast<uint32_t>(c) << 16 | d);
  dword(static_cast<uint32_t>(a) << 16 | b);  // product version
  dword(static_cast<uint32_t>(c) << 16 | d);
  for (int i = 0; i < 7; ++i) dword(0);  // flags, OS, type, subtype, date
  return data;
}

TEST(ParseFileVersion, FixedFileInformation) {
  std::array<uint16_t, 4> version{9, 9, 9, 9};
  const std::vector<uint8_t> good = VersionResource(3, 1, 4, 65535);
  ASSERT_EQ(good.size(), 92u);
  EXPECT_TRUE(ParseFileVersion(good, version));
  EXPECT_EQ(version, (std::array<uint16_t, 4>{3, 1, 4, 65535}));

  struct Damage {
    const char* What;
    size_t At;     // byte to change, or the size to cut to
    uint8_t Flip;  // bits to flip there; 0 cuts
  } damages[] = {
      {"too short for the fixed information", 91, 0},
      {"empty", 0, 0},
      {"value shorter than the fixed information", 2, 0x3C},  // 52 becomes 8
      {"another key", 6, 0x01},
      {"unterminated key", 36, 0x01},
      {"wrong signature", 40, 0x01},
  };
  for (const Damage& d : damages) {
    std::vector<uint8_t> bad = good;
    if (d.Flip == 0)
      bad.resize(d.At);
    else
      bad[d.At] ^= d.Flip;
    version = {9, 9, 9, 9};
    EXPECT_FALSE(ParseFileVersion(bad, version)) << d.What;
    EXPECT_EQ(version, (std::array<uint16_t, 4>{0, 0, 0, 0})) << d.What;
  }
}

}  // namespace
}  // namespace vx
