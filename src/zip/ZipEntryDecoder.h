// Decrypts and inflates one entry in pieces, so that memory never depends on the entry's
// size, and checks what it produced: the declared size, the CRC-32 and, for WinZip AES, the
// authentication code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zip/ZipArchive.h"

namespace vx {

class TStream;

class TZipEntryDecoder {
 public:
  enum class TResult { Done, BadPassword, Aborted };
  // Receives the entry's data in order; may raise to stop.
  using TSink = std::function<void(const uint8_t* Data, size_t Length)>;
  // Hears how many bytes of the entry's stored data were consumed; true abandons the entry.
  using TProgress = std::function<bool(uint64_t Consumed)>;

  // Stream is not owned; DataEnd is where the central directory starts.
  TZipEntryDecoder(TStream& Stream, uint64_t DataEnd, std::u16string ArchiveName);
  ~TZipEntryDecoder();
  TZipEntryDecoder(const TZipEntryDecoder&) = delete;
  TZipEntryDecoder& operator=(const TZipEntryDecoder&) = delete;

  // Reads the local header, checks that we can decode the entry and sets up its decryption.
  // BadPassword when the password's check value is refused. Damage and unsupported methods
  // raise EZipError. Nothing reaches a sink before Begin succeeded.
  TResult Begin(const TLaZipEntry& Entry, std::string_view Password);
  // Decodes the entry Begin prepared. Once the password check accepted the password, a
  // failure of the data (authentication code, CRC, deflate stream, length) is damage of the
  // entry and raises EZipError. The one exception: the traditional scheme checks a single
  // byte, which a wrong password passes one time in 256, so while PasswordProven is false a
  // failure there returns BadPassword; the sink's data is then to be thrown away.
  TResult Run(const TSink& Sink, const TProgress& Progress, bool PasswordProven);

  struct TState;

 private:
  [[noreturn]] void Fail(int Reason) const;

  TStream& Stream_;
  uint64_t DataEnd_;
  std::u16string ArchiveName_;
  std::unique_ptr<TState> State_;
};

}  // namespace vx
