#include "shots/PngWriter.h"

#include <zlib.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "rtl/Exception.h"

namespace vx {
namespace {

uint32_t BigEndian(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

struct TDecoded {
  std::vector<std::string> ChunkTypes;
  std::vector<uint8_t> Header;
  TRgbImage Image;
};

// A decoder for what the writer promises (truecolour, 8 bits, filter "none"), checking
// every chunk's CRC on the way.
TDecoded Decode(const std::vector<uint8_t>& File) {
  static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  TDecoded d;
  EXPECT_GE(File.size(), sizeof(kSignature));
  EXPECT_EQ(0, std::memcmp(File.data(), kSignature, sizeof(kSignature)));
  std::vector<uint8_t> packed;
  size_t at = sizeof(kSignature);
  while (at < File.size()) {
    if (File.size() - at < 12) {
      ADD_FAILURE() << "truncated chunk at " << at;
      return d;
    }
    const uint32_t length = BigEndian(&File[at]);
    if (File.size() - at - 12 < length) {
      ADD_FAILURE() << "chunk length past the end at " << at;
      return d;
    }
    const std::string type(File.begin() + at + 4, File.begin() + at + 8);
    const uint8_t* data = &File[at + 8];
    EXPECT_EQ(crc32(0, &File[at + 4], 4 + length), BigEndian(data + length)) << type;
    d.ChunkTypes.push_back(type);
    if (type == "IHDR") d.Header.assign(data, data + length);
    if (type == "IDAT") packed.insert(packed.end(), data, data + length);
    at += 12 + length;
  }
  if (d.Header.size() != 13) {
    ADD_FAILURE() << "no proper IHDR";
    return d;
  }
  d.Image.Width = BigEndian(&d.Header[0]);
  d.Image.Height = BigEndian(&d.Header[4]);
  const size_t rowBytes = size_t{d.Image.Width} * 3;
  std::vector<uint8_t> raw((rowBytes + 1) * d.Image.Height);
  uLongf rawSize = static_cast<uLongf>(raw.size());
  EXPECT_EQ(Z_OK,
            uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())));
  EXPECT_EQ(raw.size(), rawSize);
  for (uint32_t y = 0; y < d.Image.Height; ++y) {
    const auto row = raw.begin() + static_cast<std::ptrdiff_t>((rowBytes + 1) * y);
    EXPECT_EQ(0, *row) << "filter of row " << y;
    d.Image.Pixels.insert(d.Image.Pixels.end(), row + 1,
                          row + 1 + static_cast<std::ptrdiff_t>(rowBytes));
  }
  return d;
}

TEST(PngWriterTest, DecodesToTheSamePixels) {
  // An odd width catches row padding; distinct channels catch a swapped red and blue.
  const TRgbImage images[] = {
      {1, 1, {0x12, 0x34, 0x56}},
      {3,
       2,
       {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF,  //
        0x10, 0x20, 0x30, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01}},
  };
  for (const TRgbImage& image : images) {
    SCOPED_TRACE(std::to_string(image.Width) + "x" + std::to_string(image.Height));
    const TDecoded d = Decode(EncodePng(image));
    EXPECT_EQ((std::vector<std::string>{"IHDR", "IDAT", "IEND"}), d.ChunkTypes);
    ASSERT_EQ(13u, d.Header.size());
    EXPECT_EQ(image.Width, d.Image.Width);
    EXPECT_EQ(image.Height, d.Image.Height);
    // 8 bits, truecolour without alpha, deflate, adaptive filters, not interlaced.
    EXPECT_EQ((std::vector<uint8_t>{8, 2, 0, 0, 0}),
              std::vector<uint8_t>(d.Header.begin() + 8, d.Header.end()));
    EXPECT_EQ(image.Pixels, d.Image.Pixels);
  }
}

TEST(PngWriterTest, EndsWithTheStandardEndChunk) {
  // Every PNG file ends with these bytes: an empty IEND and its well-known CRC.
  const std::vector<uint8_t> file = EncodePng({1, 1, {0, 0, 0}});
  const std::vector<uint8_t> end = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  ASSERT_GT(file.size(), end.size());
  EXPECT_EQ(end, std::vector<uint8_t>(file.end() - 12, file.end()));
}

TEST(PngWriterTest, RefusesImagesThatDoNotAddUp) {
  const TRgbImage bad[] = {
      {0, 1, {}},
      {1, 0, {}},
      {2, 1, {1, 2, 3}},         // too few pixels
      {1, 1, {1, 2, 3, 4}},      // too many
      {0x80000000u, 1, {}},      // wider than PNG allows
      {1u << 15, 1u << 15, {}},  // too many pixels to hold
  };
  for (const TRgbImage& image : bad) {
    SCOPED_TRACE(std::to_string(image.Width) + "x" + std::to_string(image.Height));
    EXPECT_THROW(EncodePng(image), ERangeError);
  }
}

}  // namespace
}  // namespace vx
