#include "ui/controls/Picture.h"

#include "foundation/LaObject.h"
#include "res/LaStrings.h"
#include "rtl/Exception.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "ui/streams/FormStream.h"

namespace vx {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
// Larger headers (V4, V5) add colour-space fields the drawing does not need.
constexpr uint32_t kMaxHeaderSize = 124;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;
// Far beyond any banner or icon; keeps row arithmetic small.
constexpr int64_t kMaxSide = 16384;

[[noreturn]] void InvalidData() { throw EReadError(LoadResString(res::SInvalidData)); }

uint32_t U16(std::span<const uint8_t> d, size_t at) { return d[at] | d[at + 1] << 8; }
uint32_t U32(std::span<const uint8_t> d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

void ReadPictureData(TObject& Target, const TFormValue& Value) {
  if (Value.Type != vaBinary || Value.Bytes.empty()) RaiseInvalidPropertyValue();
  std::u16string graphicClass;
  std::span<const uint8_t> data;
  if (!SplitGraphicStreamData(Value.Bytes, graphicClass, data)) InvalidData();
  static_cast<TPicture&>(Target).LoadFromData(graphicClass, data);
}

}  // namespace

TBitmapImage TBitmapImage::FromFile(std::span<const uint8_t> File) {
  if (File.size() < kFileHeaderSize + kInfoHeaderSize || File[0] != 'B' || File[1] != 'M')
    InvalidData();
  const uint32_t bitsOffset = U32(File, 10);
  const std::span<const uint8_t> info = File.subspan(kFileHeaderSize);
  const uint32_t headerSize = U32(info, 0);
  // The old core header (OS/2) is not drawn; nothing we ship uses it.
  if (headerSize == kCoreHeaderSize || headerSize < kInfoHeaderSize ||
      headerSize > kMaxHeaderSize || headerSize > info.size())
    InvalidData();
  const int64_t width = static_cast<int32_t>(U32(info, 4));
  const int64_t height = static_cast<int32_t>(U32(info, 8));
  const uint32_t planes = U16(info, 12);
  const uint32_t bitCount = U16(info, 14);
  const uint32_t compression = U32(info, 16);
  const uint32_t colorsUsed = U32(info, 32);
  const int64_t rows = height < 0 ? -height : height;
  if (width <= 0 || width > kMaxSide || rows == 0 || rows > kMaxSide || planes != 1) InvalidData();
  switch (bitCount) {
    case 1: case 4: case 8: case 24:
      if (compression != kRgb) InvalidData();
      break;
    case 16: case 32:
      if (compression != kRgb && compression != kBitFields) InvalidData();
      break;
    default:
      InvalidData();
  }
  // What follows the header: the colour table of a palette bitmap, or three masks.
  size_t tableSize = 0;
  if (bitCount <= 8) {
    const uint32_t maxColors = 1u << bitCount;
    if (colorsUsed > maxColors) InvalidData();
    tableSize = 4 * static_cast<size_t>(colorsUsed ? colorsUsed : maxColors);
  } else if (compression == kBitFields && headerSize == kInfoHeaderSize) {
    tableSize = 12;
  } else if (colorsUsed > 256) {
    InvalidData();
  } else {
    tableSize = 4 * static_cast<size_t>(colorsUsed);
  }
  const size_t infoSize = headerSize + tableSize;
  const uint64_t stride = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
  const uint64_t imageSize = stride * static_cast<uint64_t>(rows);
  if (infoSize > info.size() || kFileHeaderSize + infoSize > bitsOffset ||
      bitsOffset > File.size() || imageSize > File.size() - bitsOffset)
    InvalidData();

  TBitmapImage image;
  image.Width_ = static_cast<int>(width);
  image.Height_ = static_cast<int>(rows);
  image.Info_.assign(info.begin(), info.begin() + static_cast<ptrdiff_t>(infoSize));
  image.Bits_.assign(File.begin() + bitsOffset, File.begin() + static_cast<ptrdiff_t>(bitsOffset + imageSize));
  return image;
}

VX_CLASS_INFO(TPicture, {}, {}, {TDefinedProperty{u"Data", &ReadPictureData}});

void TPicture::LoadFromData(std::u16string_view GraphicClass, std::span<const uint8_t> Data) {
  if (GraphicClass.empty()) return Clear();
  if (!SameText(GraphicClass, u"TBitmap")) InvalidData();
  Bitmap_ = TBitmapImage::FromFile(Data);
  Changed();
}

void TPicture::Clear() {
  Bitmap_ = TBitmapImage();
  Changed();
}

void TPicture::Assign(const TPersistent* Source) {
  Bitmap_ = LaCast<TPicture>(Source).Bitmap_;
  Changed();
}

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

}  // namespace vx
