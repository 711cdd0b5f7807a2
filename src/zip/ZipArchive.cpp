#include "zip/ZipArchive.h"

#include <algorithm>
#include <cstring>

#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/Streams.h"
#include "rtl/SysUtils.h"
#include "zip/ZipError.h"

namespace vx {

namespace {

constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr size_t kEndSize = 22;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochSeconds = 11644473600;

// The upper half of code page 437; the lower half is ASCII.
constexpr char16_t kCp437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

[[noreturn]] void FailArchive(int id, const std::u16string& archive) {
  throw EZipError(Format(LoadResString(id), {archive}));
}

[[noreturn]] void FailEntry(int reason, const std::u16string& archive,
                            const std::u16string& entry) {
  throw EZipError(
      Format(LoadResString(res::SZipEntryDamaged), {archive, entry, LoadResString(reason)}));
}

// Reads exactly Count bytes at Position, or fails as a damaged archive.
void ReadAt(TStream& stream, uint64_t position, void* buffer, size_t count, int failId,
            const std::u16string& archive) {
  if (stream.Seek(static_cast<int64_t>(position), soBeginning) != static_cast<int64_t>(position) ||
      stream.Read(buffer, static_cast<int64_t>(count)) != static_cast<int64_t>(count))
    FailArchive(failId, archive);
}

// Sequential reads through the central directory in pieces, so that its size never decides
// how much memory we take.
class TDirectoryReader {
 public:
  TDirectoryReader(TStream& stream, uint64_t start, uint64_t size)
      : Stream_(stream), Next_(start), Left_(size) {}

  uint64_t Remaining() const { return Left_ + (Buffer_.size() - Pos_); }

  // Count contiguous bytes, or nullptr when the directory holds fewer.
  const uint8_t* Take(size_t count) {
    if (Buffer_.size() - Pos_ < count) {
      if (Remaining() < count) return nullptr;
      Buffer_.erase(Buffer_.begin(), Buffer_.begin() + static_cast<ptrdiff_t>(Pos_));
      Pos_ = 0;
      const size_t want = static_cast<size_t>(
          std::min<uint64_t>(Left_, std::max<size_t>(count - Buffer_.size(), kChunk)));
      const size_t have = Buffer_.size();
      Buffer_.resize(have + want);
      if (Stream_.Seek(static_cast<int64_t>(Next_), soBeginning) != static_cast<int64_t>(Next_) ||
          Stream_.Read(Buffer_.data() + have, static_cast<int64_t>(want)) !=
              static_cast<int64_t>(want))
        return nullptr;
      Next_ += want;
      Left_ -= want;
    }
    const uint8_t* p = Buffer_.data() + Pos_;
    Pos_ += count;
    return p;
  }

 private:
  static constexpr size_t kChunk = 64 * 1024;
  TStream& Stream_;
  uint64_t Next_;
  uint64_t Left_;
  std::vector<uint8_t> Buffer_;
  size_t Pos_ = 0;
};

// Takes the ZIP64 values the fixed fields announce with all bits set.
void ApplyZip64(const uint8_t* p, size_t size, TLaZipEntry& e, uint16_t diskStart,
                const std::u16string& archive) {
  size_t at = 0;
  auto next = [&](uint64_t& value, size_t width) {
    if (size - at < width) FailEntry(res::SZipReasonZip64, archive, e.FileName);
    value = width == 8 ? ZipGet64(p + at) : ZipGet32(p + at);
    at += width;
  };
  if (e.UncompressedSize == 0xFFFFFFFF) next(e.UncompressedSize, 8);
  if (e.CompressedSize == 0xFFFFFFFF) next(e.CompressedSize, 8);
  if (e.LocalHeaderOffset == 0xFFFFFFFF) next(e.LocalHeaderOffset, 8);
  if (diskStart == 0xFFFF) {
    uint64_t disk = 0;
    next(disk, 4);
  }
}

void ParseExtra(const uint8_t* p, size_t size, TLaZipEntry& e, uint16_t diskStart,
                const std::u16string& archive) {
  bool sawZip64 = false;
  bool hasNtfsTime = false;
  // A field that runs past the end ends the walk: some writers pad the extra area.
  for (size_t at = 0; size - at >= 4;) {
    const uint16_t id = ZipGet16(p + at);
    const uint16_t len = ZipGet16(p + at + 2);
    at += 4;
    if (size - at < len) break;
    const uint8_t* d = p + at;
    switch (id) {
      case 0x0001:
        if (!sawZip64) ApplyZip64(d, len, e, diskStart, archive);
        sawZip64 = true;
        break;
      case 0x9901:
        if (len >= 7 && d[2] == 'A' && d[3] == 'E') {
          e.AesVersion = ZipGet16(d);
          e.AesStrength = d[4];
          e.AesMethod = ZipGet16(d + 5);
        }
        break;
      case 0x000A:  // NTFS times: a reserved word, then tagged attributes
        for (size_t t = 4; t + 4 <= len;) {
          const uint16_t tag = ZipGet16(d + t);
          const uint16_t tagLen = ZipGet16(d + t + 2);
          t += 4;
          if (len - t < tagLen) break;
          if (tag == 1 && tagLen >= 8) {
            const uint64_t ft = ZipGet64(d + t);
            if (ft <= static_cast<uint64_t>(INT64_MAX)) {
              e.UtcTime = static_cast<int64_t>(ft);
              e.HasUtcTime = hasNtfsTime = true;
            }
          }
          t += tagLen;
        }
        break;
      case 0x5455:  // extended timestamp: flags, then the Unix modification time
        if (len >= 5 && (d[0] & 1) != 0 && !hasNtfsTime) {
          const int64_t seconds = static_cast<int32_t>(ZipGet32(d + 1));
          e.UtcTime = (seconds + kUnixEpochSeconds) * 10000000;
          e.HasUtcTime = true;
        }
        break;
      default:
        break;
    }
    at += len;
  }
}

// Declared sizes that no data of that length can hold are refused before extraction.
void CheckSizes(const TLaZipEntry& e, uint64_t dataEnd, const std::u16string& archive) {
  if (e.LocalHeaderOffset > dataEnd || dataEnd - e.LocalHeaderOffset < kLocalSize ||
      dataEnd - e.LocalHeaderOffset - kLocalSize < e.CompressedSize)
    FailEntry(res::SZipReasonOutOfRange, archive, e.FileName);
  const uint64_t overhead = e.EncryptionOverhead();
  if (e.CompressedSize < overhead) FailEntry(res::SZipReasonBadSize, archive, e.FileName);
  const uint64_t payload = e.CompressedSize - overhead;
  if (e.Method == zmAes && e.AesVersion == 0) return;  // judged when extracted
  switch (e.ActualMethod()) {
    case zmStored:
      if (e.UncompressedSize != payload) FailEntry(res::SZipReasonBadSize, archive, e.FileName);
      break;
    case zmDeflated:
      // Deflate cannot expand one byte into more than 1032 (two bits per 258-byte match).
      if (payload < (UINT64_MAX - 1032) / 1032 && e.UncompressedSize > payload * 1032 + 1032)
        FailEntry(res::SZipReasonBadSize, archive, e.FileName);
      break;
    default:
      break;
  }
}

// Gives every entry the start of the next local header (or of the central directory) as its
// limit, and refuses entries whose header and data cannot end before it. The full check,
// with the local header's own name and extra lengths, is made when the entry is decoded.
void SetDataLimits(std::vector<TLaZipEntry>& entries, uint64_t dataEnd,
                   const std::u16string& archive) {
  std::vector<size_t> order(entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return entries[a].LocalHeaderOffset < entries[b].LocalHeaderOffset;
  });
  for (size_t i = 0; i < order.size(); ++i) {
    TLaZipEntry& e = entries[order[i]];
    e.DataLimit = i + 1 < order.size() ? entries[order[i + 1]].LocalHeaderOffset : dataEnd;
    // CheckSizes made sure that this sum stays below dataEnd.
    if (e.LocalHeaderOffset + kLocalSize + e.CompressedSize > e.DataLimit) {
      FailEntry(res::SZipReasonOverlap, archive,
                entries[std::max(order[i], order[i + 1])].FileName);
    }
  }
}

}  // namespace

bool TLaZipEntry::IsDirectory() const {
  if (!FileName.empty() && (FileName.back() == u'/' || FileName.back() == u'\\')) return true;
  return (ExternalAttributes & 0x10) != 0 && UncompressedSize == 0 && CompressedSize == 0;
}

uint64_t TLaZipEntry::EncryptionOverhead() const {
  if (!IsEncrypted()) return 0;
  if (Method != zmAes) return 12;
  if (AesStrength < 1 || AesStrength > 3) return 0;
  return 4u * (AesStrength + 1u) + 2 + 10;  // salt, verifier, authentication code
}

std::u16string DecodeZipName(const uint8_t* Name, size_t Length, bool Utf8) {
  if (Utf8) return FromUtf8(std::string_view(reinterpret_cast<const char*>(Name), Length));
  std::u16string s(Length, u'\0');
  for (size_t i = 0; i < Length; ++i) s[i] = Name[i] < 0x80 ? Name[i] : kCp437[Name[i] - 0x80];
  return s;
}

std::u16string ZipMethodName(uint16_t Method) {
  switch (Method) {
    case 1:
      return u"Shrink";
    case 2:
    case 3:
    case 4:
    case 5:
      return u"Reduce";
    case 6:
      return u"Implode";
    case 9:
      return u"Deflate64";
    case 10:
      return u"PKWARE DCL Implode";
    case 12:
      return u"BZIP2";
    case 14:
      return u"LZMA";
    case 16:
      return u"IBM z/OS CMPSC";
    case 18:
      return u"IBM TERSE";
    case 19:
      return u"IBM LZ77";
    case 93:
      return u"Zstandard";
    case 94:
      return u"MP3";
    case 95:
      return u"XZ";
    case 96:
      return u"JPEG";
    case 97:
      return u"WavPack";
    case 98:
      return u"PPMd";
    default:
      return u"unknown";
  }
}

TZipDirectory ReadZipDirectory(TStream& Stream, const std::u16string& ArchiveName) {
  const int64_t streamSize = Stream.Size();
  if (streamSize < static_cast<int64_t>(kEndSize)) FailArchive(res::SZipNoDirectory, ArchiveName);
  const uint64_t size = static_cast<uint64_t>(streamSize);

  // The end record sits in the last 22 bytes plus a comment of at most 65535.
  const size_t tailSize = static_cast<size_t>(std::min<uint64_t>(size, kEndSize + 0xFFFF));
  std::vector<uint8_t> tail(tailSize);
  ReadAt(Stream, size - tailSize, tail.data(), tailSize, res::SZipNoDirectory, ArchiveName);
  size_t found = SIZE_MAX;
  for (size_t p = tailSize - kEndSize + 1; p-- > 0;) {
    if (ZipGet32(&tail[p]) == kEndSignature && p + kEndSize + ZipGet16(&tail[p + 20]) <= tailSize) {
      found = p;
      break;
    }
  }
  if (found == SIZE_MAX) FailArchive(res::SZipNoDirectory, ArchiveName);
  const uint8_t* end = &tail[found];
  const uint64_t endPos = size - tailSize + found;
  uint32_t disk = ZipGet16(end + 4);
  uint32_t directoryDisk = ZipGet16(end + 6);
  uint64_t directorySize = ZipGet32(end + 12);
  uint64_t directoryOffset = ZipGet32(end + 16);
  // The entries on this disk and in all; the 16-bit fields of writers without ZIP64 wrap.
  uint64_t diskEntries = ZipGet16(end + 8);
  uint64_t totalEntries = ZipGet16(end + 10);
  uint64_t countMask = 0xFFFF;
  // The record that follows the central directory: the end record or the ZIP64 one.
  uint64_t afterDirectory = endPos;

  uint8_t locator[kZip64LocatorSize];
  if (endPos >= kZip64LocatorSize) {
    ReadAt(Stream, endPos - kZip64LocatorSize, locator, kZip64LocatorSize, res::SZipNoDirectory,
           ArchiveName);
  }
  if (endPos >= kZip64LocatorSize && ZipGet32(locator) == kZip64LocatorSignature) {
    const uint64_t locatorPos = endPos - kZip64LocatorSize;
    if (ZipGet32(locator + 16) > 1) FailArchive(res::SZipSpanned, ArchiveName);
    // Where the locator says, or right before it when the archive carries prefixed data.
    uint64_t recordPos = ZipGet64(locator + 8);
    uint8_t record[kZip64EndSize];
    auto readRecord = [&](uint64_t pos) {
      if (pos > locatorPos || locatorPos - pos < kZip64EndSize) return false;
      ReadAt(Stream, pos, record, kZip64EndSize, res::SZipBadZip64Record, ArchiveName);
      return ZipGet32(record) == kZip64EndSignature;
    };
    if (!readRecord(recordPos)) {
      if (locatorPos < kZip64EndSize || !readRecord(locatorPos - kZip64EndSize))
        FailArchive(res::SZipBadZip64Record, ArchiveName);
      recordPos = locatorPos - kZip64EndSize;
    }
    disk = ZipGet32(record + 16);
    directoryDisk = ZipGet32(record + 20);
    directorySize = ZipGet64(record + 40);
    directoryOffset = ZipGet64(record + 48);
    diskEntries = ZipGet64(record + 24);
    totalEntries = ZipGet64(record + 32);
    countMask = UINT64_MAX;
    afterDirectory = recordPos;
  }
  if (disk != 0 || directoryDisk != 0) FailArchive(res::SZipSpanned, ArchiveName);
  if (directorySize > afterDirectory || directoryOffset > afterDirectory - directorySize)
    FailArchive(res::SZipDirectoryOutOfRange, ArchiveName);
  // Data in front of the archive (a self-extractor stub) shifts every offset.
  const uint64_t shift = afterDirectory - directorySize - directoryOffset;
  const uint64_t directoryStart = directoryOffset + shift;

  TZipDirectory dir;
  dir.DataEnd = directoryStart;
  TDirectoryReader reader(Stream, directoryStart, directorySize);
  for (int index = 0; reader.Remaining() > 0; ++index) {
    const uint8_t* h = reader.Take(kCentralSize);
    if (h == nullptr || ZipGet32(h) != kCentralSignature) {
      throw EZipError(Format(LoadResString(res::SZipBadDirectoryEntry), {ArchiveName, index + 1}));
    }
    TLaZipEntry e;
    e.VersionMadeBy = ZipGet16(h + 4);
    e.Flags = ZipGet16(h + 8);
    e.Method = ZipGet16(h + 10);
    e.DosTime = ZipGet16(h + 12);
    e.DosDate = ZipGet16(h + 14);
    e.Crc32 = ZipGet32(h + 16);
    e.CompressedSize = ZipGet32(h + 20);
    e.UncompressedSize = ZipGet32(h + 24);
    const uint16_t nameLength = ZipGet16(h + 28);
    const uint16_t extraLength = ZipGet16(h + 30);
    const uint16_t commentLength = ZipGet16(h + 32);
    const uint16_t diskStart = ZipGet16(h + 34);
    e.ExternalAttributes = ZipGet32(h + 38);
    e.LocalHeaderOffset = ZipGet32(h + 42);
    const size_t variable = size_t{nameLength} + extraLength + commentLength;
    const uint8_t* v = reader.Take(variable);
    if (v == nullptr) {
      throw EZipError(Format(LoadResString(res::SZipBadDirectoryEntry), {ArchiveName, index + 1}));
    }
    e.FileName = DecodeZipName(v, nameLength, (e.Flags & zfUtf8) != 0);
    ParseExtra(v + nameLength, extraLength, e, diskStart, ArchiveName);
    if (e.LocalHeaderOffset > UINT64_MAX - shift)
      FailEntry(res::SZipReasonOutOfRange, ArchiveName, e.FileName);
    e.LocalHeaderOffset += shift;
    CheckSizes(e, directoryStart, ArchiveName);
    dir.Entries.push_back(std::move(e));
  }
  // A count that disagrees means entries went missing (or were hidden).
  const uint64_t held = dir.Entries.size();
  for (const uint64_t declared : {diskEntries, totalEntries}) {
    if (declared != (held & countMask))
      throw EZipError(Format(LoadResString(res::SZipEntryCount), {ArchiveName, declared, held}));
  }
  SetDataLimits(dir.Entries, directoryStart, ArchiveName);
  return dir;
}

}  // namespace vx
