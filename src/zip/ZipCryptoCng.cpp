// The crypto backend of the Windows build: CNG. bcrypt.dll exists from Windows Vista on, so it
// is loaded at run time from the system directory only; without it the AES method is
// unavailable and says so, while everything else keeps working on Windows 2000 and XP.
#include <windows.h>

#include <bcrypt.h>

#include <climits>
#include <string>
#include <vector>

#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "win/WinString.h"
#include "zip/ZipCrypto.h"
#include "zip/ZipError.h"

namespace vx::zipcrypto {

namespace {

[[noreturn]] void Fail(const char* what, NTSTATUS status) {
  throw EZipError(
      Format(LoadResString(res::SZipCryptoFailed),
             {FromAscii(what) + u" (0x" + IntToHex(static_cast<uint32_t>(status), 8) + u")"}));
}

// The functions we take from bcrypt.dll, bound once per process. The module stays loaded
// until the process ends: the keys and hashes below may live in static objects of callers.
struct TBcrypt {
  decltype(&BCryptOpenAlgorithmProvider) OpenAlgorithmProvider = nullptr;
  decltype(&BCryptCloseAlgorithmProvider) CloseAlgorithmProvider = nullptr;
  decltype(&BCryptGetProperty) GetProperty = nullptr;
  decltype(&BCryptSetProperty) SetProperty = nullptr;
  decltype(&BCryptGenerateSymmetricKey) GenerateSymmetricKey = nullptr;
  decltype(&BCryptDestroyKey) DestroyKey = nullptr;
  decltype(&BCryptEncrypt) Encrypt = nullptr;
  decltype(&BCryptCreateHash) CreateHash = nullptr;
  decltype(&BCryptHashData) HashData = nullptr;
  decltype(&BCryptFinishHash) FinishHash = nullptr;
  decltype(&BCryptDestroyHash) DestroyHash = nullptr;
  decltype(&BCryptDeriveKeyPBKDF2) DeriveKeyPBKDF2 = nullptr;
  bool Loaded = false;
};

template <class T>
void Bind(HMODULE module, const char* name, T& fn, bool& ok) {
  FARPROC p = GetProcAddress(module, name);
  if (p == nullptr) ok = false;
  // GetProcAddress hands out every export under one generic type.
  fn = reinterpret_cast<T>(reinterpret_cast<void*>(p));
}

HMODULE LoadSystemBcrypt() {
  constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
  HMODULE module = LoadLibraryExW(L"bcrypt.dll", nullptr, kSearchSystem32);
  if (module != nullptr) return module;
  // Systems without that flag (before the 2011 loader update) refuse it: name the file by
  // its full path in the system directory instead, never by a search.
  wchar_t dir[MAX_PATH];
  const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  std::u16string path = FromWide(dir, n) + u"\\bcrypt.dll";
  return LoadLibraryExW(AsWide(path), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

const TBcrypt& Bcrypt() {
  static const TBcrypt api = [] {
    TBcrypt b;
    HMODULE module = LoadSystemBcrypt();
    if (module == nullptr) return b;
    bool ok = true;
    Bind(module, "BCryptOpenAlgorithmProvider", b.OpenAlgorithmProvider, ok);
    Bind(module, "BCryptCloseAlgorithmProvider", b.CloseAlgorithmProvider, ok);
    Bind(module, "BCryptGetProperty", b.GetProperty, ok);
    Bind(module, "BCryptSetProperty", b.SetProperty, ok);
    Bind(module, "BCryptGenerateSymmetricKey", b.GenerateSymmetricKey, ok);
    Bind(module, "BCryptDestroyKey", b.DestroyKey, ok);
    Bind(module, "BCryptEncrypt", b.Encrypt, ok);
    Bind(module, "BCryptCreateHash", b.CreateHash, ok);
    Bind(module, "BCryptHashData", b.HashData, ok);
    Bind(module, "BCryptFinishHash", b.FinishHash, ok);
    Bind(module, "BCryptDestroyHash", b.DestroyHash, ok);
    // PBKDF2 came with Windows 7; Vista's bcrypt lacks it.
    Bind(module, "BCryptDeriveKeyPBKDF2", b.DeriveKeyPBKDF2, ok);
    b.Loaded = ok;
    return b;
  }();
  return api;
}

const TBcrypt& Api() {
  const TBcrypt& b = Bcrypt();
  if (!b.Loaded) throw EZipError(LoadResString(res::SZipAesUnavailable));
  return b;
}

// Move-only owners of the CNG objects. Their release functions come from the module loaded
// above, so they live here rather than with the generic handle types.
class TAlgorithm {
 public:
  TAlgorithm(const wchar_t* id, ULONG flags) {
    const NTSTATUS s = Api().OpenAlgorithmProvider(&Handle_, id, nullptr, flags);
    if (!BCRYPT_SUCCESS(s)) {
      Handle_ = nullptr;
      Fail("BCryptOpenAlgorithmProvider", s);
    }
  }
  ~TAlgorithm() {
    if (Handle_ != nullptr) Api().CloseAlgorithmProvider(Handle_, 0);
  }
  TAlgorithm(TAlgorithm&& o) noexcept : Handle_(o.Handle_) { o.Handle_ = nullptr; }
  TAlgorithm& operator=(TAlgorithm&&) = delete;
  TAlgorithm(const TAlgorithm&) = delete;

  BCRYPT_ALG_HANDLE Get() const { return Handle_; }
  // Size of the object buffer CNG needs for a key or hash of this algorithm (Vista cannot
  // allocate it itself).
  ULONG ObjectLength() const {
    DWORD length = 0;
    ULONG got = 0;
    const NTSTATUS s = Api().GetProperty(
        Handle_, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&length), sizeof(length), &got, 0);
    if (!BCRYPT_SUCCESS(s)) Fail("BCryptGetProperty", s);
    return length;
  }

 private:
  BCRYPT_ALG_HANDLE Handle_ = nullptr;
};

class TKey {
 public:
  TKey() = default;
  ~TKey() {
    if (Handle_ != nullptr) Api().DestroyKey(Handle_);
  }
  TKey(const TKey&) = delete;
  TKey& operator=(const TKey&) = delete;
  BCRYPT_KEY_HANDLE* Put() { return &Handle_; }
  BCRYPT_KEY_HANDLE Get() const { return Handle_; }

 private:
  BCRYPT_KEY_HANDLE Handle_ = nullptr;
};

class THash {
 public:
  THash() = default;
  ~THash() { Reset(); }
  THash(const THash&) = delete;
  THash& operator=(const THash&) = delete;
  void Reset() {
    if (Handle_ != nullptr) Api().DestroyHash(Handle_);
    Handle_ = nullptr;
  }
  BCRYPT_HASH_HANDLE* Put() { return &Handle_; }
  BCRYPT_HASH_HANDLE Get() const { return Handle_; }

 private:
  BCRYPT_HASH_HANDLE Handle_ = nullptr;
};

ULONG ToUlong(size_t n) {
  if (n > ULONG_MAX) Fail("length", 0);
  return static_cast<ULONG>(n);
}

}  // namespace

void DeriveKeyPbkdf2Sha1(std::string_view Password, const uint8_t* Salt, size_t SaltLength,
                         uint32_t Iterations, uint8_t* Key, size_t KeyLength) {
  TAlgorithm prf(BCRYPT_SHA1_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG);
  // CNG takes non-const buffers it does not write.
  std::string password(Password);
  std::vector<uint8_t> salt(Salt, Salt + SaltLength);
  const NTSTATUS s = Api().DeriveKeyPBKDF2(
      prf.Get(), reinterpret_cast<PUCHAR>(password.data()), ToUlong(password.size()), salt.data(),
      ToUlong(salt.size()), Iterations, Key, ToUlong(KeyLength), 0);
  if (!BCRYPT_SUCCESS(s)) Fail("BCryptDeriveKeyPBKDF2", s);
}

struct TAesEcb::TImpl {
  TAlgorithm Algorithm{BCRYPT_AES_ALGORITHM, 0};
  std::vector<uint8_t> Object;
  TKey Key;
};

TAesEcb::TAesEcb(const uint8_t* Key, size_t KeyLength) : Impl_(std::make_unique<TImpl>()) {
  if (KeyLength != 16 && KeyLength != 24 && KeyLength != 32) Fail("AES key length", 0);
  wchar_t mode[] = BCRYPT_CHAIN_MODE_ECB;
  NTSTATUS s = Api().SetProperty(Impl_->Algorithm.Get(), BCRYPT_CHAINING_MODE,
                                 reinterpret_cast<PUCHAR>(mode), sizeof(mode), 0);
  if (!BCRYPT_SUCCESS(s)) Fail("BCryptSetProperty", s);
  Impl_->Object.resize(Impl_->Algorithm.ObjectLength());
  std::vector<uint8_t> secret(Key, Key + KeyLength);
  s = Api().GenerateSymmetricKey(Impl_->Algorithm.Get(), Impl_->Key.Put(), Impl_->Object.data(),
                                 ToUlong(Impl_->Object.size()), secret.data(),
                                 ToUlong(secret.size()), 0);
  if (!BCRYPT_SUCCESS(s)) Fail("BCryptGenerateSymmetricKey", s);
}

TAesEcb::~TAesEcb() = default;

void TAesEcb::Encrypt(const uint8_t* In, uint8_t* Out, size_t Blocks) {
  ULONG written = 0;
  const ULONG length = ToUlong(Blocks * 16);
  const NTSTATUS s = Api().Encrypt(Impl_->Key.Get(), const_cast<PUCHAR>(In), length, nullptr,
                                   nullptr, 0, Out, length, &written, 0);
  if (!BCRYPT_SUCCESS(s) || written != length) Fail("BCryptEncrypt", s);
}

struct THmacSha1::TImpl {
  TAlgorithm Algorithm{BCRYPT_SHA1_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG};
  std::vector<uint8_t> Object;
  THash Hash;
};

THmacSha1::THmacSha1(const uint8_t* Key, size_t KeyLength) : Impl_(std::make_unique<TImpl>()) {
  Impl_->Object.resize(Impl_->Algorithm.ObjectLength());
  std::vector<uint8_t> secret(Key, Key + KeyLength);
  const NTSTATUS s =
      Api().CreateHash(Impl_->Algorithm.Get(), Impl_->Hash.Put(), Impl_->Object.data(),
                       ToUlong(Impl_->Object.size()), secret.data(), ToUlong(secret.size()), 0);
  if (!BCRYPT_SUCCESS(s)) Fail("BCryptCreateHash", s);
}

THmacSha1::~THmacSha1() = default;

void THmacSha1::Update(const uint8_t* Data, size_t Length) {
  const NTSTATUS s =
      Api().HashData(Impl_->Hash.Get(), const_cast<PUCHAR>(Data), ToUlong(Length), 0);
  if (!BCRYPT_SUCCESS(s)) Fail("BCryptHashData", s);
}

void THmacSha1::Final(uint8_t* Digest) {
  const NTSTATUS s = Api().FinishHash(Impl_->Hash.Get(), Digest, kDigestLength, 0);
  if (!BCRYPT_SUCCESS(s)) Fail("BCryptFinishHash", s);
}

}  // namespace vx::zipcrypto
