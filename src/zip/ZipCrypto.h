// The cryptographic primitives of the WinZip AES method, taken from the platform's crypto
// library: libcrypto in the native build, CNG (bcrypt.dll, loaded at run time) on Windows.
// The counter mode of the method is built here on the library's AES-ECB.
//
// Every failure of the library raises EZipError; on Windows before Vista, where bcrypt.dll is
// missing, the message says that AES-encrypted archives need Windows Vista or later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace vx::zipcrypto {

// PBKDF2 with HMAC-SHA1.
void DeriveKeyPbkdf2Sha1(std::string_view Password, const uint8_t* Salt, size_t SaltLength,
                         uint32_t Iterations, uint8_t* Key, size_t KeyLength);

// AES in ECB mode, encryption only (a 16-, 24- or 32-byte key).
class TAesEcb {
 public:
  TAesEcb(const uint8_t* Key, size_t KeyLength);
  ~TAesEcb();
  TAesEcb(const TAesEcb&) = delete;
  TAesEcb& operator=(const TAesEcb&) = delete;

  // Encrypts Blocks blocks of 16 bytes from In to Out.
  void Encrypt(const uint8_t* In, uint8_t* Out, size_t Blocks);

  struct TImpl;

 private:
  std::unique_ptr<TImpl> Impl_;
};

class THmacSha1 {
 public:
  static constexpr size_t kDigestLength = 20;

  THmacSha1(const uint8_t* Key, size_t KeyLength);
  ~THmacSha1();
  THmacSha1(const THmacSha1&) = delete;
  THmacSha1& operator=(const THmacSha1&) = delete;

  void Update(const uint8_t* Data, size_t Length);
  // The 20-byte code; the object takes no more data afterwards.
  void Final(uint8_t* Digest);

  struct TImpl;

 private:
  std::unique_ptr<TImpl> Impl_;
};

// The counter mode of the WinZip AES method: a 128-bit little-endian counter starting at 1,
// encrypted with AES-ECB and XORed with the data. Encryption and decryption are the same.
class TZipAesCtr {
 public:
  TZipAesCtr(const uint8_t* Key, size_t KeyLength);

  void Apply(uint8_t* Data, size_t Length);

 private:
  // A batch of counter blocks per library call keeps the call overhead small.
  static constexpr size_t kBatchBlocks = 256;

  void Refill();

  TAesEcb Aes_;
  uint8_t Counter_[16] = {};
  uint8_t Counters_[kBatchBlocks * 16];
  uint8_t KeyStream_[kBatchBlocks * 16];
  size_t Used_ = sizeof(KeyStream_);
};

}  // namespace vx::zipcrypto
