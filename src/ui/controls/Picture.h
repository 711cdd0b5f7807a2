// TPicture: the image a TImage shows, streamed as the "Data" value of the description:
// the graphic's class name as a short string ("TBitmap"), then the graphic's own bytes
// (for a bitmap, a whole .bmp file), as GraphicStreamData (ui/streams/FormStream.h) writes
// it. A form description names the file to take it from:
//
//   Picture.Data = TBitmap('../images/Banner.bmp')
//
// The bitmap is checked when it is read, so that the window that draws it can trust its
// header, colour table and pixel rows.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ui/model/TypInfo.h"

namespace vx {

// A device-independent bitmap taken from the bytes of a .bmp file: the info header with
// its colour table or masks, and the pixel rows, each in storage of its own.
class TBitmapImage {
 public:
  // Raises EReadError "Invalid data" unless File is a bitmap file we can draw: an
  // uncompressed (or bit-field) bitmap of 1, 4, 8, 16, 24 or 32 bits per pixel whose
  // colour table and rows lie within the file.
  static TBitmapImage FromFile(std::span<const uint8_t> File);

  int Width() const { return Width_; }
  int Height() const { return Height_; }
  // BITMAPINFO: the header as the file stores it, then the colour table or masks.
  const std::vector<uint8_t>& Info() const { return Info_; }
  const std::vector<uint8_t>& Bits() const { return Bits_; }

 private:
  int Width_ = 0;
  int Height_ = 0;
  std::vector<uint8_t> Info_;
  std::vector<uint8_t> Bits_;
};

class TPicture : public TPersistent {
  VX_PUBLISHED(TPicture, TPersistent)

 public:
  TPicture() = default;

  bool Empty() const { return Bitmap_.Width() == 0; }
  const TBitmapImage& Bitmap() const { return Bitmap_; }
  int Width() const { return Bitmap_.Width(); }
  int Height() const { return Bitmap_.Height(); }
  // The graphic's class name (only "TBitmap" is known) and its bytes; an empty name
  // clears the picture. Raises EReadError "Invalid data" for anything else.
  void LoadFromData(std::u16string_view GraphicClass, std::span<const uint8_t> Data);
  void Clear();

  void Assign(const TPersistent* Source) override;
  std::function<void(TObject* Sender)> OnChange;

 private:
  void Changed();
  TBitmapImage Bitmap_;
};

}  // namespace vx
