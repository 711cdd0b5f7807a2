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

TEST(ZipDamageTest, AesEntriesThatFailAuthenticationGoToTheBadPasswordPath) {
  // Spoil the ciphertext or the authentication code of hello.txt (the last entry): with the
  // right password the verifier passes and only the code can tell.
  std::string zip = Fixture("7z_aes256.zip");
  const size_t local = zip.rfind("PK\x03\x04");
  const size_t data = local + 30 + 9 + 11 + 16 + 2;  // name, AES extra, salt, verifier
  for (size_t at : {data, data + 14 + 9}) {
    std::string spoiled = zip;
    spoiled[at] ^= 0x40;
    TScratchDir dir;
    TReadOnlyMemoryStream stream(spoiled.data(), static_cast<int64_t>(spoiled.size()));
    TLaZipReader r;
    r.Open(stream, u"aes.zip");
    r.DestDir = dir.U16();
    r.Password = "secret";
    std::vector<int64_t> asked;
    r.OnBadPassword = [&](int64_t index, std::string&) { asked.push_back(index); };
    EXPECT_EQ(r.UnZip(), 2);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(r.Entries()[static_cast<size_t>(asked[0])].FileName, u"hello.txt");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "hello.txt"));
    EXPECT_EQ(dir.Listing(),
              (std::vector<std::string>{"dir", "dir/empty.txt", "dir/sub", "dir/sub/data.bin"}));
  }
}

}  // namespace
}  // namespace vx
