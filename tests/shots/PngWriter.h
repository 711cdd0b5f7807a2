// Writes truecolour PNG images: window screenshots and the checks of the images we draw.
#pragma once

#include <cstdint>
#include <vector>

namespace vx {

// A 24-bit image: Height rows of Width red-green-blue triples, top row first, rows packed
// without padding.
struct TRgbImage {
  uint32_t Width = 0;
  uint32_t Height = 0;
  std::vector<uint8_t> Pixels;
};

// The PNG file of Image: 8 bits per channel, no alpha, no interlacing, every row with the
// "none" filter (screenshots of flat controls compress well enough without one). Raises
// ERangeError for an empty image, one too large for PNG, or pixels that do not match the
// size.
std::vector<uint8_t> EncodePng(const TRgbImage& Image);

}  // namespace vx
