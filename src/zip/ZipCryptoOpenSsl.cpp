// The crypto backend of the native build: OpenSSL's libcrypto.
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <climits>
#include <string>

#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "zip/ZipCrypto.h"
#include "zip/ZipError.h"

namespace vx::zipcrypto {

namespace {

[[noreturn]] void Fail(const char* what) {
  throw EZipError(Format(LoadResString(res::SZipCryptoFailed), {FromAscii(what)}));
}

struct TCipherCtxFree {
  void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};
struct TMacFree {
  void operator()(EVP_MAC* p) const { EVP_MAC_free(p); }
};
struct TMacCtxFree {
  void operator()(EVP_MAC_CTX* p) const { EVP_MAC_CTX_free(p); }
};

}  // namespace

void DeriveKeyPbkdf2Sha1(std::string_view Password, const uint8_t* Salt, size_t SaltLength,
                         uint32_t Iterations, uint8_t* Key, size_t KeyLength) {
  if (Password.size() > INT_MAX || SaltLength > INT_MAX || KeyLength > INT_MAX ||
      Iterations > INT_MAX)
    Fail("PBKDF2 arguments out of range");
  if (PKCS5_PBKDF2_HMAC(Password.data(), static_cast<int>(Password.size()), Salt,
                        static_cast<int>(SaltLength), static_cast<int>(Iterations), EVP_sha1(),
                        static_cast<int>(KeyLength), Key) != 1)
    Fail("PBKDF2");
}

struct TAesEcb::TImpl {
  std::unique_ptr<EVP_CIPHER_CTX, TCipherCtxFree> Ctx;
};

TAesEcb::TAesEcb(const uint8_t* Key, size_t KeyLength) : Impl_(std::make_unique<TImpl>()) {
  const EVP_CIPHER* cipher = KeyLength == 16   ? EVP_aes_128_ecb()
                             : KeyLength == 24 ? EVP_aes_192_ecb()
                             : KeyLength == 32 ? EVP_aes_256_ecb()
                                               : nullptr;
  if (cipher == nullptr) Fail("AES key length");
  Impl_->Ctx.reset(EVP_CIPHER_CTX_new());
  if (!Impl_->Ctx || EVP_EncryptInit_ex(Impl_->Ctx.get(), cipher, nullptr, Key, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(Impl_->Ctx.get(), 0) != 1)
    Fail("AES");
}

TAesEcb::~TAesEcb() = default;

void TAesEcb::Encrypt(const uint8_t* In, uint8_t* Out, size_t Blocks) {
  if (Blocks > INT_MAX / 16) Fail("AES block count");
  int written = 0;
  if (EVP_EncryptUpdate(Impl_->Ctx.get(), Out, &written, In, static_cast<int>(Blocks * 16)) != 1 ||
      written != static_cast<int>(Blocks * 16))
    Fail("AES");
}

struct THmacSha1::TImpl {
  std::unique_ptr<EVP_MAC_CTX, TMacCtxFree> Ctx;
};

THmacSha1::THmacSha1(const uint8_t* Key, size_t KeyLength) : Impl_(std::make_unique<TImpl>()) {
  std::unique_ptr<EVP_MAC, TMacFree> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
  if (!mac) Fail("HMAC");
  Impl_->Ctx.reset(EVP_MAC_CTX_new(mac.get()));
  char digest[] = "SHA1";
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                               OSSL_PARAM_END};
  if (!Impl_->Ctx || EVP_MAC_init(Impl_->Ctx.get(), Key, KeyLength, params) != 1) Fail("HMAC");
}

THmacSha1::~THmacSha1() = default;

void THmacSha1::Update(const uint8_t* Data, size_t Length) {
  if (EVP_MAC_update(Impl_->Ctx.get(), Data, Length) != 1) Fail("HMAC");
}

void THmacSha1::Final(uint8_t* Digest) {
  size_t length = 0;
  if (EVP_MAC_final(Impl_->Ctx.get(), Digest, &length, kDigestLength) != 1 ||
      length != kDigestLength)
    Fail("HMAC");
}

}  // namespace vx::zipcrypto
