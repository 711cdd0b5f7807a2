// Hostile and damaged archives: clear errors naming the archive and the entry, nothing
// written outside (or, for the failing entry, inside) the target, no crash.
#include <gtest/gtest.h>

#include <functional>

#include "ZipTestUtil.h"
#include "rtl/Streams.h"
#include "zip/LaZipReader.h"
#include "zip/ZipError.h"

namespace vx {
namespace {

using namespace ziptest;

TEST(ZipDamageTest, UnsafeNamesAreRefusedBeforeAnythingOfTheEntryIsWritten) {
  const char* names[] = {
      "../evil.txt",     "a/../../evil.txt", "..\\evil.txt", "/tmp/evil.txt", "\\\\srv\\s\\e",
      "\\\\?\\C:\\evil", "C:evil.txt",       "C:\\evil.txt", "ok.txt:ads",    "CON",
      "dir/nul.txt",     "lpt1.log",         "com9",         "com0.txt",      "foo.",
      "dir /x"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    TScratchDir dir;
    const std::filesystem::path target = dir.Path() / "target";
    std::filesystem::create_directory(target);
    const std::string zip = BuildZip({{"first.txt", "1"}, {name, "evil"}, {"last.txt", "3"}});
    TReadOnlyMemoryStream stream(zip.data(), static_cast<int64_t>(zip.size()));
    TLaZipReader r;
    r.Open(stream, u"hostile.zip");
    r.DestDir = target.u16string();
    bool startedHostile = false;
    r.OnStartUnZip = [&](int64_t index, std::u16string&, bool&) { startedHostile |= index == 1; };
    try {
      r.UnZip();
      ADD_FAILURE() << "no error";
    } catch (const EZipError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("hostile.zip"), std::string::npos) << what;
      EXPECT_NE(what.find(std::string("\"") + name + "\""), std::string::npos) << what;
    }
    EXPECT_FALSE(startedHostile);
    EXPECT_EQ(dir.Listing(), (std::vector<std::string>{"target", "target/first.txt"}));
  }
}

struct TDamage {
  const char* What;
  std::function<void(std::string&)> Spoil;
  bool FailsOnOpen;  // else when the entry is decoded
  const char* Text;  // part of the message
};

// One stored entry "a.txt" = "hello" (data at 35), one deflated "b.txt".
std::string Sample() {
  return BuildZip({{"a.txt", "hello"}, {"b.txt", std::string(3000, 'b'), 8}});
}
size_t EndRecord(const std::string& z) {
  return z.rfind("PK\x05\x06");
}
size_t Central(const std::string& z, int n) {
  size_t at = z.find("PK\x01\x02");
  while (n-- > 0) at = z.find("PK\x01\x02", at + 4);
  return at;
}

TEST(ZipDamageTest, DamagedArchivesRaiseClearErrors) {
  const TDamage cases[] = {
      {"empty", [](std::string& z) { z.clear(); }, true, "end of central directory"},
      {"cut in half", [](std::string& z) { z.resize(z.size() / 2); }, true,
       "end of central directory"},
      {"directory offset past the end",
       [](std::string& z) { Set32(z, EndRecord(z) + 16, 0x7FFFFFF0); }, true,
       "central directory lies outside"},
      {"directory size past the end", [](std::string& z) { Set32(z, EndRecord(z) + 12, 0x10000); },
       true, "central directory lies outside"},
      {"name runs past the directory", [](std::string& z) { Set16(z, Central(z, 1) + 28, 0xFFFF); },
       true, "entry 2 of"},
      {"bad directory signature", [](std::string& z) { z[Central(z, 0) + 1] = 'X'; }, true,
       "entry 1 of"},
      {"huge stored size", [](std::string& z) { Set32(z, Central(z, 0) + 24, 0xFFFFFFF0); }, true,
       "\"a.txt\""},
      {"huge deflated size", [](std::string& z) { Set32(z, Central(z, 1) + 24, 0x7FFFFFFF); }, true,
       "declared sizes"},
      {"data past the directory", [](std::string& z) { Set32(z, Central(z, 1) + 20, 0x100000); },
       true, "outside the archive"},
      {"local header offset past the end",
       [](std::string& z) { Set32(z, Central(z, 1) + 42, 0x100000); }, true, "outside the archive"},
      {"end record counts more entries than there are",
       [](std::string& z) {
         Set16(z, EndRecord(z) + 8, 3);
         Set16(z, EndRecord(z) + 10, 3);
       },
       true, "declares 3 entries"},
      {"end record counts fewer entries than there are",
       [](std::string& z) {
         Set16(z, EndRecord(z) + 8, 1);
         Set16(z, EndRecord(z) + 10, 1);
       },
       true, "declares 1 entries"},
      {"entries on this disk differ from the total",
       [](std::string& z) { Set16(z, EndRecord(z) + 10, 3); }, true, "declares 3 entries"},
      {"two entries at one local header", [](std::string& z) { Set32(z, Central(z, 1) + 42, 0); },
       true, "overlap"},
      {"stored data running over the next local header",
       [](std::string& z) {
         Set32(z, Central(z, 0) + 20, 20);
         Set32(z, Central(z, 0) + 24, 20);
       },
       true, "overlap"},
      {"local extra field pushing the data into the next entry",
       [](std::string& z) { Set16(z, 28, 4); }, false, "overlap"},
      {"bad local header", [](std::string& z) { z[1] = 'X'; }, false, "local header"},
      {"CRC error", [](std::string& z) { z[35] ^= 1; }, false, "CRC error"},
      {"deflate data garbled",
       [](std::string& z) {
         const size_t data = z.find("b.txt") + 5;
         for (size_t i = 0; i < 8; ++i) z[data + i] = static_cast<char>(0xFF);
       },
       false, "\"b.txt\""},
      {"deflate stream cut",
       [](std::string& z) {
         // Shrink the stored size in both headers: the stream then ends early.
         Set32(z, Central(z, 1) + 20, 3);
       },
       false, "\"b.txt\""},
  };
  for (const TDamage& c : cases) {
    SCOPED_TRACE(c.What);
    std::string zip = Sample();
    c.Spoil(zip);
    TReadOnlyMemoryStream stream(zip.data(), static_cast<int64_t>(zip.size()));
    TLaZipReader r;
    try {
      r.Open(stream, u"damaged.zip");
      EXPECT_FALSE(c.FailsOnOpen) << "opened";
      r.Test();
      ADD_FAILURE() << "no error";
    } catch (const EZipError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("damaged.zip"), std::string::npos) << what;
      EXPECT_NE(what.find(c.Text), std::string::npos) << what;
    }
  }
}

TEST(ZipDamageTest, Zip64RecordsAreReadAndCheckedAndPrefixedDataIsSkipped) {
  const std::string good = BuildZip({{"a.txt", "hello"}, {"b.txt", "world", 8}}, true);
  for (const std::string& prefix : {std::string(), std::string("#!stub\n", 7)}) {
    std::string zip = prefix + good;
    TReadOnlyMemoryStream stream(zip.data(), static_cast<int64_t>(zip.size()));
    TLaZipReader r;
    r.Open(stream, u"z64.zip");
    ASSERT_EQ(r.Count(), 2);
    EXPECT_EQ(r.Entries()[1].UncompressedSize, 5u);
    TMemoryStream out;
    r.UnZipToStream(1, out);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Memory()), 5), "world");
  }
  const std::function<void(std::string&)> spoils[] = {
      // ZIP64 end record gone, locator pointing nowhere.
      [](std::string& z) {
        const size_t rec = z.rfind("PK\x06\x06");
        z[rec + 1] = 'X';
      },
      // ZIP64 extra field too short for the values it must hold.
      [](std::string& z) { Set16(z, Central(z, 0) + 46 + 5 + 2, 8); },
      // ZIP64 end record counting an entry more than there are (on this disk and in all).
      [](std::string& z) {
        const size_t rec = z.rfind("PK\x06\x06");
        Set32(z, rec + 24, 3);
        Set32(z, rec + 32, 3);
      },
  };
  const char* texts[] = {"ZIP64 end of central directory", "ZIP64 extra field",
                         "declares 3 entries"};
  for (int i = 0; i < 3; ++i) {
    std::string zip = good;
    spoils[i](zip);
    TReadOnlyMemoryStream stream(zip.data(), static_cast<int64_t>(zip.size()));
    TLaZipReader r;
    try {
      r.Open(stream, u"z64.zip");
      ADD_FAILURE() << i;
    } catch (const EZipError& e) {
      EXPECT_NE(std::string(e.what()).find(texts[i]), std::string::npos) << e.what();
    }
  }
}

TEST(ZipDamageTest, AFailedEntryLeavesNothingAndKeepsTheOldFile) {
  TScratchDir dir;
  std::string zip = Sample();
  zip[35] ^= 1;  // CRC error in a.txt
  std::ofstream(dir.Path() / "a.txt", std::ios::binary) << "old";
  TReadOnlyMemoryStream stream(zip.data(), static_cast<int64_t>(zip.size()));
  TLaZipReader r;
  r.Open(stream, u"damaged.zip");
  r.DestDir = dir.U16();
  EXPECT_THROW(r.UnZip(), EZipError);
  EXPECT_EQ(dir.Listing(), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(ReadFileBytes(dir.Path() / "a.txt"), "old");
}

struct TAcceptedDamage {
  const char* File;
  const char* Entry;
  int64_t At;  // the byte of its stored data to spoil; negative: from the end
  const char* Text;
};

TEST(ZipDamageTest, DamageAfterTheAcceptedPasswordCheckIsNotAWrongPassword) {
  const TAcceptedDamage cases[] = {
      // AES-256: 16 bytes of salt and the verifier come first, the authentication code last.
      {"7z_aes256.zip", "hello.txt", 18, "authentication code"},
      {"7z_aes256.zip", "hello.txt", -1, "authentication code"},
      // The traditional scheme, once an earlier entry proved the password: hello.txt there,
      // dir/sub/data.bin here. The 12-byte header with the check byte stays intact.
      {"infozip_zipcrypto.zip", "dir/sub/data.bin", 12 + 100, "is damaged: its"},
      {"7z_zipcrypto.zip", "hello.txt", 12 + 5, "CRC error"},
  };
  for (const TAcceptedDamage& c : cases) {
    SCOPED_TRACE(std::string(c.File) + " " + c.Entry + " " + std::to_string(c.At));
    std::string zip = Fixture(c.File);
    const TStoredData data = StoredData(zip, c.Entry);
    zip[data.Offset + static_cast<size_t>(c.At < 0 ? data.Size + c.At : c.At)] ^= 0x40;
    TScratchDir dir;
    TReadOnlyMemoryStream stream(zip.data(), static_cast<int64_t>(zip.size()));
    TLaZipReader r;
    r.Open(stream, u"encrypted.zip");
    r.DestDir = dir.U16();
    r.Password = "secret";
    int asked = 0;
    r.OnBadPassword = [&](int64_t, std::string&) { ++asked; };
    try {
      r.UnZip();
      ADD_FAILURE() << "no error";
    } catch (const EZipError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(std::string("\"") + c.Entry + "\" of the ZIP archive \"encrypted.zip\""),
                std::string::npos)
          << what;
      EXPECT_NE(what.find(c.Text), std::string::npos) << what;
    }
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / c.Entry));
    for (const std::string& name : dir.Listing()) EXPECT_EQ(name.find("vxzip"), std::string::npos);
  }
}

struct TUnprovenCase {
  const char* What;
  const char* File;
  const char* Spoiled;  // entry whose data is spoiled after the check byte, or nullptr
  std::string Password;
  std::vector<std::string> Answers;  // what the handler answers in turn; then it keeps it
  int64_t Written;                   // -1: UnZip raises an error with Text
  const char* Text;
  std::vector<std::string> Offered;
};

TEST(ZipDamageTest, TraditionalFailuresAreAWrongPasswordUntilThePasswordIsProven) {
  // The traditional check is one byte: wrong71 passes it for hello.txt of
  // infozip_zipcrypto.zip, wrong18186 for dir/empty.txt and dir/sub/data.bin of
  // 7z_zipcrypto.zip.
  const TUnprovenCase cases[] = {
      {"a wrong password passing the check byte is asked about",
       "infozip_zipcrypto.zip",
       nullptr,
       "wrong71",
       {"secret"},
       3,
       "",
       {"wrong71"}},
      {"an empty entry proves no password",
       "7z_zipcrypto.zip",
       nullptr,
       "wrong18186",
       {"secret"},
       3,
       "",
       {"wrong18186"}},
      {"a password kept when asked again is taken as right",
       "infozip_zipcrypto.zip",
       "hello.txt",
       "secret",
       {},
       -1,
       "\"hello.txt\" of the ZIP archive \"encrypted.zip\" is damaged: CRC error",
       {"secret"}},
  };
  for (const TUnprovenCase& c : cases) {
    SCOPED_TRACE(c.What);
    std::string zip = Fixture(c.File);
    if (c.Spoiled != nullptr) zip[StoredData(zip, c.Spoiled).Offset + 12 + 3] ^= 0x40;
    TScratchDir dir;
    TReadOnlyMemoryStream stream(zip.data(), static_cast<int64_t>(zip.size()));
    TLaZipReader r;
    r.Open(stream, u"encrypted.zip");
    r.DestDir = dir.U16();
    r.Password = c.Password;
    std::vector<std::string> offered;
    r.OnBadPassword = [&](int64_t, std::string& password) {
      offered.push_back(password);
      if (offered.size() <= c.Answers.size()) password = c.Answers[offered.size() - 1];
    };
    try {
      EXPECT_EQ(r.UnZip(), c.Written);
      EXPECT_EQ(ReadFileBytes(dir.Path() / "dir" / "sub" / "data.bin"), DataBin());
    } catch (const EZipError& e) {
      EXPECT_EQ(c.Written, -1) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.Text), std::string::npos) << e.what();
    }
    EXPECT_EQ(offered, c.Offered);
  }
}

}  // namespace
}  // namespace vx
