#include "rtl/Streams.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rtl/Exception.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

std::string Bytes(TStream& Stream) {
  std::string result(static_cast<size_t>(Stream.Size()), '\0');
  Stream.SetPosition(0);
  Stream.ReadBuffer(result.data(), static_cast<int64_t>(result.size()));
  return result;
}

template <class E>
void ExpectRaises(const std::function<void()>& Action, const std::u16string& Message) {
  try {
    Action();
    ADD_FAILURE() << "nothing raised; expected " << ToUtf8(Message);
  } catch (const E& e) {
    EXPECT_EQ(e.Message(), Message);
  }
}

// A fresh directory for one test, removed afterwards.
class FileStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Dir_ = fs::temp_directory_path() / ("vx-streams-" + std::string(info->name()));
    fs::remove_all(Dir_);
    fs::create_directories(Dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(Dir_, ignored);
  }
  std::u16string Path(const std::u16string& Name) const {
    return (Dir_ / fs::path(Name)).u16string();
  }
  static std::u16string Reason(int Error) { return FromUtf8(std::strerror(Error)); }

  fs::path Dir_;
};

TEST(MemoryStream, WriteSeekRead) {
  TMemoryStream stream;
  EXPECT_EQ(stream.Size(), 0);
  stream.WriteBuffer("hello world", 11);
  EXPECT_EQ(stream.Position(), 11);
  EXPECT_EQ(stream.Seek(-5, soEnd), 6);
  char buffer[16] = {};
  EXPECT_EQ(stream.Read(buffer, 16), 5) << "a read past the end gives what is there";
  EXPECT_EQ(std::string(buffer, 5), "world");
  EXPECT_EQ(stream.Read(buffer, 16), 0);
  EXPECT_EQ(stream.Seek(-3, soCurrent), 8);
  stream.WriteBuffer("LD!!", 4);  // overwrites and extends
  EXPECT_EQ(stream.Size(), 12);
  EXPECT_EQ(Bytes(stream), "hello woLD!!");
  EXPECT_EQ(std::memcmp(stream.Memory(), "hello woLD!!", 12), 0);
}

TEST(MemoryStream, WritingBeyondTheEndFillsTheGapWithZeros) {
  TMemoryStream stream;
  stream.WriteBuffer("ab", 2);
  stream.SetPosition(5);
  EXPECT_EQ(stream.Size(), 2) << "seeking alone does not grow";
  stream.WriteBuffer("z", 1);
  EXPECT_EQ(Bytes(stream), std::string("ab\0\0\0z", 6));
}

TEST(MemoryStream, SetSizeAndClear) {
  TMemoryStream stream;
  stream.WriteBuffer("abcdef", 6);
  stream.SetSize(3);
  EXPECT_EQ(stream.Position(), 3) << "a position beyond the new end moves to it";
  EXPECT_EQ(Bytes(stream), "abc");
  stream.SetSize(5);
  EXPECT_EQ(Bytes(stream), std::string("abc\0\0", 5));
  stream.Clear();
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(stream.Position(), 0);
}

TEST(MemoryStream, ShortReadsRaise) {
  TMemoryStream stream;
  stream.WriteBuffer("abc", 3);
  stream.SetPosition(1);
  char buffer[4];
  ExpectRaises<EReadError>([&] { stream.ReadBuffer(buffer, 3); }, u"Stream read error");
  stream.SetPosition(-1);
  EXPECT_EQ(stream.Read(buffer, 1), 0) << "nothing before the start";
  EXPECT_EQ(stream.Write("x", 1), 0);
  ExpectRaises<EWriteError>([&] { stream.WriteBuffer("x", 1); }, u"Stream write error");
}

TEST(MemoryStream, CopyFrom) {
  TMemoryStream source;
  source.WriteBuffer("0123456789", 10);
  source.SetPosition(4);

  TMemoryStream part;
  EXPECT_EQ(part.CopyFrom(source, 3), 3);
  EXPECT_EQ(Bytes(part), "456") << "from the source's position";

  TMemoryStream all;
  EXPECT_EQ(all.CopyFrom(source, 0), 10);
  EXPECT_EQ(Bytes(all), "0123456789") << "0 copies everything from the start";

  source.SetPosition(8);
  ExpectRaises<EReadError>([&] { part.CopyFrom(source, 3); }, u"Stream read error");
}

TEST(MemoryStream, CopyFromSpansChunks) {
  std::string big(200000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  TReadOnlyMemoryStream source(big.data(), static_cast<int64_t>(big.size()));
  TMemoryStream copy;
  EXPECT_EQ(copy.CopyFrom(source, 0), 200000);
  EXPECT_EQ(Bytes(copy), big);
}

TEST(ReadOnlyMemoryStream, ReadsTheBlockAndNeverWrites) {
  // Exactly sized heap block: any over-read shows under AddressSanitizer.
  const auto block = std::make_unique<char[]>(4);
  std::memcpy(block.get(), "wxyz", 4);
  TReadOnlyMemoryStream stream(block.get(), 4);
  EXPECT_EQ(stream.Size(), 4);
  stream.Seek(2, soBeginning);
  char buffer[8] = {};
  EXPECT_EQ(stream.Read(buffer, 8), 2);
  EXPECT_EQ(std::string(buffer, 2), "yz");
  stream.SetPosition(100);
  EXPECT_EQ(stream.Read(buffer, 8), 0);
  EXPECT_EQ(stream.Memory(), reinterpret_cast<const uint8_t*>(block.get()));

  ExpectRaises<EWriteError>([&] { stream.Write("a", 1); }, u"Stream write error");
  EXPECT_THROW(stream.SetSize(2), EStreamError);
  EXPECT_EQ(std::string(block.get(), 4), "wxyz");

  TMemoryStream copy;
  copy.LoadFromStream(stream);
  EXPECT_EQ(Bytes(copy), "wxyz");
}

TEST_F(FileStreamTest, CreateWriteAndReadBack) {
  const std::u16string path = Path(u"data \u00E4\u20AC.bin");  // non-ASCII name
  {
    TFileStream file(path, fmCreate);
    file.WriteBuffer("first", 5);
    EXPECT_EQ(file.Size(), 5);
    EXPECT_EQ(file.FileName(), path);
  }
  EXPECT_TRUE(fs::exists(fs::path(path)));
  {
    TFileStream file(path, fmOpenRead | fmShareDenyWrite);
    EXPECT_EQ(Bytes(file), "first");
    EXPECT_EQ(file.Write("x", 1), 0) << "opened for reading only";
  }
  {
    TFileStream file(path, fmCreate);  // truncates
    EXPECT_EQ(file.Size(), 0);
  }
}

TEST_F(FileStreamTest, ReadAndWriteInterleave) {
  const std::u16string path = Path(u"rw.bin");
  {
    TFileStream file(path, fmCreate);
    file.WriteBuffer("abcdefgh", 8);
  }
  TFileStream file(path, fmOpenReadWrite);
  char buffer[4] = {};
  file.ReadBuffer(buffer, 2);
  file.WriteBuffer("XY", 2);   // at position 2, straight after a read
  file.ReadBuffer(buffer, 2);  // straight after a write
  EXPECT_EQ(std::string(buffer, 2), "ef");
  EXPECT_EQ(file.Position(), 6);
  EXPECT_EQ(Bytes(file), "abXYefgh");
}

TEST_F(FileStreamTest, OpenWriteKeepsTheContent) {
  const std::u16string path = Path(u"w.bin");
  {
    TFileStream file(path, fmCreate);
    file.WriteBuffer("12345", 5);
  }
  {
    TFileStream file(path, fmOpenWrite);
    file.Seek(-1, soEnd);
    file.WriteBuffer("!", 1);
    char c;
    file.SetPosition(0);
    EXPECT_EQ(file.Read(&c, 1), 0) << "opened for writing only";
  }
  TMemoryStream check;
  check.LoadFromFile(path);
  EXPECT_EQ(Bytes(check), "1234!");
}

TEST_F(FileStreamTest, SetSizeTruncatesAndExtends) {
  const std::u16string path = Path(u"size.bin");
  TFileStream file(path, fmCreate);
  file.WriteBuffer("abcdef", 6);
  file.SetSize(2);
  EXPECT_EQ(file.Position(), 2);
  EXPECT_EQ(Bytes(file), "ab");
  file.SetSize(4);
  EXPECT_EQ(Bytes(file), std::string("ab\0\0", 4));
}

TEST_F(FileStreamTest, PositionsBeyondFourGigabytes) {
  TFileStream file(Path(u"far.bin"), fmCreate);
  const int64_t far = (int64_t{5} << 30) + 3;
  EXPECT_EQ(file.Seek(far, soBeginning), far);
  EXPECT_EQ(file.Position(), far);
  char c;
  EXPECT_EQ(file.Read(&c, 1), 0);
  EXPECT_EQ(file.Seek(-1, soBeginning), -1) << "refused";
  EXPECT_EQ(file.Position(), far);
}

TEST_F(FileStreamTest, FailuresNameTheFileAndTheReason) {
  const std::u16string missing = Path(u"missing.bin");
  ExpectRaises<EFOpenError>([&] { TFileStream file(missing, fmOpenRead); },
                            u"Cannot open file \"" + missing + u"\". " + Reason(ENOENT));
  ExpectRaises<EFOpenError>([&] { TFileStream file(missing, fmOpenReadWrite); },
                            u"Cannot open file \"" + missing + u"\". " + Reason(ENOENT));
  const std::u16string nested = Path(u"no-such-dir/new.bin");
  ExpectRaises<EFCreateError>([&] { TFileStream file(nested, fmCreate); },
                              u"Cannot create file \"" + nested + u"\". " + Reason(ENOENT));
  // A directory is not a file, whatever the C runtime makes of it.
  EXPECT_THROW(TFileStream file(Dir_.u16string(), fmOpenRead), EFOpenError);
  // An embedded U+0000 must not quietly create "cut".
  const std::u16string withNul = Path(u"cut") + std::u16string(1, u'\0') + u"here";
  EXPECT_THROW(TFileStream file(withNul, fmCreate), EFCreateError);
  EXPECT_FALSE(fs::exists(Dir_ / "cut"));
}

TEST_F(FileStreamTest, MemoryStreamFileRoundTrip) {
  const std::u16string path = Path(u"round.bin");
  TMemoryStream out;
  out.WriteBuffer("\x00\x01\xFF payload", 11);
  out.SaveToFile(path);
  TMemoryStream in;
  in.WriteBuffer("stale content longer", 20);
  in.LoadFromFile(path);
  EXPECT_EQ(in.Position(), 0);
  EXPECT_EQ(Bytes(in), std::string("\x00\x01\xFF payload", 11));
  TFileStream reopened(path, fmOpenRead);
  EXPECT_EQ(reopened.Size(), 11);
}

}  // namespace
}  // namespace vx
