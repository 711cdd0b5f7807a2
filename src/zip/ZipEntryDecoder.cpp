#include "zip/ZipEntryDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/Streams.h"
#include "zip/ZipCrypto.h"
#include "zip/ZipError.h"

namespace vx {

namespace {

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kLocalSize = 30;
constexpr size_t kChunk = 256 * 1024;
constexpr size_t kAuthLength = 10;
constexpr uint32_t kAesIterations = 1000;

// The traditional PKWARE stream cipher. It is the format's own, found in no crypto library;
// its key schedule runs on the CRC-32 table of zlib.
class TTraditionalCipher {
 public:
  explicit TTraditionalCipher(std::string_view password) : Table_(get_crc_table()) {
    for (char c : password) Update(static_cast<uint8_t>(c));
  }
  void Decrypt(uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const uint32_t t = (K2_ | 2) & 0xFFFF;
      p[i] ^= static_cast<uint8_t>((t * (t ^ 1)) >> 8);
      Update(p[i]);
    }
  }

 private:
  void Update(uint8_t c) {
    K0_ = Table_[(K0_ ^ c) & 0xFF] ^ (K0_ >> 8);
    K1_ = (K1_ + (K0_ & 0xFF)) * 134775813 + 1;
    K2_ = Table_[(K2_ ^ (K1_ >> 24)) & 0xFF] ^ (K2_ >> 8);
  }
  const z_crc_t* Table_;
  uint32_t K0_ = 0x12345678;
  uint32_t K1_ = 0x23456789;
  uint32_t K2_ = 0x34567890;
};

}  // namespace

struct TZipEntryDecoder::TState {
  z_stream Zlib{};
  bool ZlibReady = false;
  // Made by the first entry that needs them: a reader opened only to list its archive
  // (the setup does that for every component, again on each language switch) costs no
  // half a megabyte of zeroed memory.
  std::vector<uint8_t> In;
  std::vector<uint8_t> Out;
  // The entry Begin prepared.
  const TLaZipEntry* Entry = nullptr;
  uint64_t DataPos = 0;
  uint64_t DataLength = 0;
  std::unique_ptr<TTraditionalCipher> Traditional;
  std::unique_ptr<zipcrypto::TZipAesCtr> Aes;
  std::unique_ptr<zipcrypto::THmacSha1> Hmac;

  ~TState() {
    if (ZlibReady) inflateEnd(&Zlib);
  }
};

TZipEntryDecoder::TZipEntryDecoder(TStream& Stream, uint64_t DataEnd, std::u16string ArchiveName)
    : Stream_(Stream),
      DataEnd_(DataEnd),
      ArchiveName_(std::move(ArchiveName)),
      State_(std::make_unique<TState>()) {}

TZipEntryDecoder::~TZipEntryDecoder() = default;

void TZipEntryDecoder::Fail(int Reason) const {
  throw EZipError(Format(LoadResString(res::SZipEntryDamaged),
                         {ArchiveName_, State_->Entry->FileName, LoadResString(Reason)}));
}

TZipEntryDecoder::TResult TZipEntryDecoder::Begin(const TLaZipEntry& Entry,
                                                  std::string_view Password) {
  TState& s = *State_;
  s.Entry = &Entry;
  s.Traditional.reset();
  s.Aes.reset();
  s.Hmac.reset();

  uint8_t local[kLocalSize];
  if (Stream_.Seek(static_cast<int64_t>(Entry.LocalHeaderOffset), soBeginning) !=
          static_cast<int64_t>(Entry.LocalHeaderOffset) ||
      Stream_.Read(local, kLocalSize) != static_cast<int64_t>(kLocalSize) ||
      ZipGet32(local) != kLocalSignature)
    Fail(res::SZipReasonLocalHeader);
  const uint64_t dataStart =
      Entry.LocalHeaderOffset + kLocalSize + ZipGet16(local + 26) + ZipGet16(local + 28);
  if (dataStart > DataEnd_ || DataEnd_ - dataStart < Entry.CompressedSize)
    Fail(res::SZipReasonOutOfRange);
  if (dataStart > Entry.DataLimit || Entry.DataLimit - dataStart < Entry.CompressedSize)
    Fail(res::SZipReasonOverlap);

  auto unsupportedEncryption = [&] {
    throw EZipError(
        Format(LoadResString(res::SZipUnsupportedEncryption), {ArchiveName_, Entry.FileName}));
  };
  if ((Entry.Flags & (zfStrongEncryption | zfMaskedHeader)) != 0) unsupportedEncryption();
  if (Entry.Method == zmAes) {
    if (Entry.AesVersion == 0 || Entry.AesVersion > 2 || Entry.AesStrength < 1 ||
        Entry.AesStrength > 3)
      Fail(res::SZipReasonAesField);
    if (!Entry.IsEncrypted()) unsupportedEncryption();
  }
  const uint16_t method = Entry.ActualMethod();
  if (method != zmStored && method != zmDeflated) {
    throw EZipError(
        Format(LoadResString(res::SZipUnsupportedMethod),
               {ArchiveName_, Entry.FileName, static_cast<int>(method), ZipMethodName(method)}));
  }
  const uint64_t overhead = Entry.EncryptionOverhead();
  if (Entry.CompressedSize < overhead) Fail(res::SZipReasonBadSize);
  s.DataPos = dataStart;
  s.DataLength = Entry.CompressedSize - overhead;

  if (Entry.IsEncrypted() && Entry.Method != zmAes) {
    uint8_t header[12];
    if (Stream_.Seek(static_cast<int64_t>(dataStart), soBeginning) !=
            static_cast<int64_t>(dataStart) ||
        Stream_.Read(header, sizeof(header)) != static_cast<int64_t>(sizeof(header)))
      Fail(res::SZipReasonTruncated);
    s.Traditional = std::make_unique<TTraditionalCipher>(Password);
    s.Traditional->Decrypt(header, sizeof(header));
    // With a data descriptor the writer did not know the CRC yet and checks the time.
    const uint8_t check = (Entry.Flags & zfDataDescriptor) != 0
                              ? static_cast<uint8_t>(Entry.DosTime >> 8)
                              : static_cast<uint8_t>(Entry.Crc32 >> 24);
    if (header[11] != check) return TResult::BadPassword;
    s.DataPos += sizeof(header);
  } else if (Entry.Method == zmAes) {
    const size_t saltLength = 4u * (Entry.AesStrength + 1u);
    const size_t keyLength = 8u * (Entry.AesStrength + 1u);
    uint8_t salt[16 + 2];
    if (Stream_.Seek(static_cast<int64_t>(dataStart), soBeginning) !=
            static_cast<int64_t>(dataStart) ||
        Stream_.Read(salt, static_cast<int64_t>(saltLength + 2)) !=
            static_cast<int64_t>(saltLength + 2))
      Fail(res::SZipReasonTruncated);
    uint8_t keys[32 + 32 + 2];
    zipcrypto::DeriveKeyPbkdf2Sha1(Password, salt, saltLength, kAesIterations, keys,
                                   2 * keyLength + 2);
    if (std::memcmp(keys + 2 * keyLength, salt + saltLength, 2) != 0) return TResult::BadPassword;
    s.Aes = std::make_unique<zipcrypto::TZipAesCtr>(keys, keyLength);
    s.Hmac = std::make_unique<zipcrypto::THmacSha1>(keys + keyLength, keyLength);
    s.DataPos += saltLength + 2;
  }

  if (method == zmDeflated) {
    const int r = s.ZlibReady ? inflateReset(&s.Zlib) : inflateInit2(&s.Zlib, -MAX_WBITS);
    if (r == Z_MEM_ERROR) throw std::bad_alloc();
    if (r != Z_OK) Fail(res::SZipReasonInflate);
    s.ZlibReady = true;
  }
  return TResult::Done;
}

TZipEntryDecoder::TResult TZipEntryDecoder::Run(const TSink& Sink, const TProgress& Progress,
                                                bool PasswordProven) {
  TState& s = *State_;
  const TLaZipEntry& e = *s.Entry;
  const bool deflated = e.ActualMethod() == zmDeflated;
  const bool encrypted = s.Traditional || s.Aes;
  // Plain data of a stream over memory (a mapped resource) is used where it lies.
  const auto* memory = encrypted ? nullptr : dynamic_cast<TCustomMemoryStream*>(&Stream_);

  uint32_t crc = 0;
  uint64_t produced = 0;
  int error = 0;  // the first fault found; decryption goes on to finish the authentication
  bool streamEnd = false;
  auto emit = [&](const uint8_t* data, size_t length) {
    if (length > e.UncompressedSize - produced) {
      error = res::SZipReasonTooLong;
      return;
    }
    produced += length;
    crc = static_cast<uint32_t>(crc32_z(crc, data, length));
    Sink(data, length);
  };

  if (memory == nullptr &&
      Stream_.Seek(static_cast<int64_t>(s.DataPos), soBeginning) != static_cast<int64_t>(s.DataPos))
    Fail(res::SZipReasonTruncated);
  uint64_t consumed = 0;
  while (consumed < s.DataLength) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(s.DataLength - consumed, kChunk));
    uint8_t* p;
    if (memory != nullptr) {
      // DataEnd lies within the stream, so the block holds these bytes.
      p = const_cast<uint8_t*>(memory->Memory()) + s.DataPos + consumed;
    } else {
      if (s.In.empty()) s.In.resize(kChunk);
      p = s.In.data();
      if (Stream_.Read(p, static_cast<int64_t>(n)) != static_cast<int64_t>(n))
        Fail(res::SZipReasonTruncated);
    }
    if (s.Aes) {
      s.Hmac->Update(p, n);
      s.Aes->Apply(p, n);
    } else if (s.Traditional) {
      s.Traditional->Decrypt(p, n);
    }
    if (error != 0 || streamEnd) {
      // Nothing more to decode; the rest only feeds the authentication code.
    } else if (!deflated) {
      emit(p, n);
    } else {
      if (s.Out.empty()) s.Out.resize(kChunk);
      s.Zlib.next_in = p;
      s.Zlib.avail_in = static_cast<uInt>(n);
      do {
        s.Zlib.next_out = s.Out.data();
        s.Zlib.avail_out = static_cast<uInt>(s.Out.size());
        const int r = inflate(&s.Zlib, Z_NO_FLUSH);
        if (r == Z_MEM_ERROR) throw std::bad_alloc();
        const size_t made = s.Out.size() - s.Zlib.avail_out;
        if (made > 0) emit(s.Out.data(), made);
        if (r == Z_STREAM_END) {
          streamEnd = true;
          break;
        }
        if (r != Z_OK && r != Z_BUF_ERROR) {
          error = res::SZipReasonInflate;
          break;
        }
        if (r == Z_BUF_ERROR && made == 0) break;  // wants more input
      } while (error == 0 && (s.Zlib.avail_in > 0 || s.Zlib.avail_out == 0));
    }
    consumed += n;
    if (Progress && Progress(consumed)) return TResult::Aborted;
  }

  if (s.Aes) {
    uint8_t stored[kAuthLength];
    uint8_t computed[zipcrypto::THmacSha1::kDigestLength];
    if (Stream_.Seek(static_cast<int64_t>(s.DataPos + s.DataLength), soBeginning) !=
            static_cast<int64_t>(s.DataPos + s.DataLength) ||
        Stream_.Read(stored, kAuthLength) != static_cast<int64_t>(kAuthLength))
      Fail(res::SZipReasonTruncated);
    s.Hmac->Final(computed);
    // After the two-byte verifier the code covers the stored data: a mismatch is damage.
    if (std::memcmp(stored, computed, kAuthLength) != 0) Fail(res::SZipReasonAuth);
  }
  if (error == 0 && deflated && !streamEnd && !(s.DataLength == 0 && e.UncompressedSize == 0))
    error = res::SZipReasonTruncated;
  if (error == 0 && produced != e.UncompressedSize) error = res::SZipReasonTruncated;
  const bool checkCrc = !(s.Aes && e.AesVersion == 2);  // AE-2 leaves the CRC out
  if (error == 0 && checkCrc && crc != e.Crc32) error = res::SZipReasonCrc;
  if (error != 0) {
    if (s.Traditional && !PasswordProven) return TResult::BadPassword;
    Fail(error);
  }
  return TResult::Done;
}

}  // namespace vx
