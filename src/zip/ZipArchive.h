// The central directory of a ZIP archive (PKWARE application note): the entries with their
// names, sizes, methods and attributes, found through the end records (ZIP64 included).
//
// Every offset and size is checked against the archive while it is read: a damaged archive
// raises EZipError naming it (and the entry, when one is at fault) before anything is
// allocated by a declared size. The end record's entry count must match the directory, and
// no two entries may share their bytes (a few kilobytes of overlapping entries could
// otherwise unpack to any size).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

class TStream;

// Compression methods we know by number.
enum : uint16_t {
  zmStored = 0,
  zmDeflated = 8,
  zmAes = 99,  // WinZip AES; the real method is in the AES extra field
};

// General-purpose flag bits.
enum : uint16_t {
  zfEncrypted = 0x0001,
  zfDataDescriptor = 0x0008,
  zfStrongEncryption = 0x0040,
  zfUtf8 = 0x0800,
  zfMaskedHeader = 0x2000,
};

struct TLaZipEntry {
  // The name as stored: UTF-8 when flag bit 11 is set, otherwise code page 437; separators
  // as stored ("/" or "\").
  std::u16string FileName;
  uint64_t CompressedSize = 0;
  uint64_t UncompressedSize = 0;
  // Position of the local header in the stream (prefixed data already accounted for).
  uint64_t LocalHeaderOffset = 0;
  // Where the next entry's local header, or the central directory, begins: the entry's
  // local header and data must end there.
  uint64_t DataLimit = 0;
  uint32_t Crc32 = 0;
  uint32_t ExternalAttributes = 0;
  uint16_t VersionMadeBy = 0;
  uint16_t Flags = 0;
  uint16_t Method = 0;
  uint16_t DosTime = 0;
  uint16_t DosDate = 0;
  // WinZip AES extra field: vendor version (1 = AE-1, 2 = AE-2), strength (1, 2, 3 for
  // 128, 192, 256 bits) and the real compression method. AesVersion 0: no such field.
  uint16_t AesVersion = 0;
  uint8_t AesStrength = 0;
  uint16_t AesMethod = 0;
  // Modification time in UTC, in 100-ns units since 1601-01-01, when an extra field holds
  // one; otherwise only the local DOS time above is known.
  bool HasUtcTime = false;
  int64_t UtcTime = 0;

  bool IsEncrypted() const { return (Flags & zfEncrypted) != 0; }
  bool IsDirectory() const;
  // The compression method of the data once decrypted.
  uint16_t ActualMethod() const { return Method == zmAes ? AesMethod : Method; }
  // Salt, verifier and authentication code of AES, or the 12-byte header of the traditional
  // scheme; 0 for plain entries and for AES without a valid extra field.
  uint64_t EncryptionOverhead() const;
};

struct TZipDirectory {
  std::vector<TLaZipEntry> Entries;
  // Where the central directory starts: every entry's data must end before it.
  uint64_t DataEnd = 0;
};

// Reads the central directory of Stream. ArchiveName names the archive in messages.
TZipDirectory ReadZipDirectory(TStream& Stream, const std::u16string& ArchiveName);

// Decodes a stored name: UTF-8 when Utf8 is true, otherwise code page 437.
std::u16string DecodeZipName(const uint8_t* Name, size_t Length, bool Utf8);

// A readable name of a compression method ("BZIP2", "LZMA"...); "unknown" when we have none.
std::u16string ZipMethodName(uint16_t Method);

// Little-endian fields of the on-disk records.
inline uint16_t ZipGet16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t ZipGet32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t ZipGet64(const uint8_t* p) {
  return static_cast<uint64_t>(ZipGet32(p)) | (static_cast<uint64_t>(ZipGet32(p + 4)) << 32);
}

}  // namespace vx
