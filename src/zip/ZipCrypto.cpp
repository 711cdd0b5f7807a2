#include "zip/ZipCrypto.h"

#include <algorithm>
#include <cstring>

namespace vx::zipcrypto {

TZipAesCtr::TZipAesCtr(const uint8_t* Key, size_t KeyLength) : Aes_(Key, KeyLength) {}

void TZipAesCtr::Refill() {
  for (size_t b = 0; b < kBatchBlocks; ++b) {
    for (uint8_t& byte : Counter_) {
      if (++byte != 0) break;
    }
    std::memcpy(Counters_ + b * 16, Counter_, 16);
  }
  Aes_.Encrypt(Counters_, KeyStream_, kBatchBlocks);
  Used_ = 0;
}

void TZipAesCtr::Apply(uint8_t* Data, size_t Length) {
  while (Length > 0) {
    if (Used_ == sizeof(KeyStream_)) Refill();
    const size_t n = std::min(Length, sizeof(KeyStream_) - Used_);
    for (size_t i = 0; i < n; ++i) Data[i] ^= KeyStream_[Used_ + i];
    Used_ += n;
    Data += n;
    Length -= n;
  }
}

}  // namespace vx::zipcrypto
