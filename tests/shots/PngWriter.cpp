#include "shots/PngWriter.h"

#include <zlib.h>

#include <array>
#include <string_view>

#include "rtl/Exception.h"

namespace vx {

namespace {

void PutBigEndian(std::vector<uint8_t>& Out, uint32_t Value) {
  for (int shift = 24; shift >= 0; shift -= 8) Out.push_back(static_cast<uint8_t>(Value >> shift));
}

// Length, type, data, then the CRC of type and data.
void PutChunk(std::vector<uint8_t>& Out, std::string_view Type, const uint8_t* Data, size_t Size) {
  PutBigEndian(Out, static_cast<uint32_t>(Size));
  const size_t typeAt = Out.size();
  Out.insert(Out.end(), Type.begin(), Type.end());
  Out.insert(Out.end(), Data, Data + Size);
  // zlib's crc32 takes at most 4 GB per call; chunks here are far smaller.
  const uLong crc = crc32(0L, Out.data() + typeAt, static_cast<uInt>(Type.size() + Size));
  PutBigEndian(Out, static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<uint8_t> EncodePng(const TRgbImage& Image) {
  // PNG limits each side to 2^31 - 1; we also keep one image well within memory.
  constexpr uint64_t kMaxPixels = uint64_t{1} << 28;
  if (Image.Width == 0 || Image.Height == 0 || Image.Width > 0x7FFFFFFF ||
      Image.Height > 0x7FFFFFFF || uint64_t{Image.Width} * Image.Height > kMaxPixels)
    throw ERangeError(u"PNG image size out of range");
  const size_t rowBytes = size_t{Image.Width} * 3;
  if (Image.Pixels.size() != rowBytes * Image.Height)
    throw ERangeError(u"PNG image pixels do not match its size");

  // Each row is preceded by its filter type, 0 (none).
  std::vector<uint8_t> raw;
  raw.reserve((rowBytes + 1) * Image.Height);
  for (uint32_t y = 0; y < Image.Height; ++y) {
    raw.push_back(0);
    const auto row = Image.Pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * y);
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    throw Exception(u"PNG image could not be compressed");

  static constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                        '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> out(kSignature.begin(), kSignature.end());
  std::vector<uint8_t> header;
  PutBigEndian(header, Image.Width);
  PutBigEndian(header, Image.Height);
  // 8 bits per channel, truecolour, deflate, adaptive filtering, no interlace.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  PutChunk(out, "IHDR", header.data(), header.size());
  PutChunk(out, "IDAT", packed.data(), packedSize);
  PutChunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace vx
