// Byte streams: the abstract TStream, the growable TMemoryStream, TReadOnlyMemoryStream
// over a caller's block (a mapped resource, say) and TFileStream on the C runtime.
//
// Positions and sizes are 64-bit. Reads past the end deliver fewer bytes; a position may
// be set beyond the end (or, for memory streams, below zero), where reading delivers
// nothing and a memory stream's write fills the gap with zero bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "rtl/Classes.h"

namespace vx {

enum TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  std::u16string ClassName() const override { return u"TStream"; }

  // Reads up to Count bytes; returns how many were read (0 at or past the end).
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  // Writes up to Count bytes; returns how many were written.
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  // Moves the position; returns the new one.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t Value) { Seek(Value, soBeginning); }
  virtual int64_t Size();
  virtual void SetSize(int64_t NewSize) = 0;

  // Exactly Count bytes or EReadError "Stream read error".
  void ReadBuffer(void* Buffer, int64_t Count);
  // Exactly Count bytes or EWriteError "Stream write error".
  void WriteBuffer(const void* Buffer, int64_t Count);
  // Copies Count bytes from Source's position; Count <= 0 copies all of Source from its
  // start. Returns the number of bytes copied.
  int64_t CopyFrom(TStream& Source, int64_t Count);
};

// A stream over a block of memory; reading and seeking are shared here.
class TCustomMemoryStream : public TStream {
 public:
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override { return Size_; }

  const uint8_t* Memory() const { return Memory_; }

  // Writes the whole content to Dest.
  void SaveToStream(TStream& Dest);
  void SaveToFile(const std::u16string& FileName);

 protected:
  void SetPointer(const uint8_t* Memory, int64_t Size) {
    Memory_ = Memory;
    Size_ = Size;
  }

  const uint8_t* Memory_ = nullptr;
  int64_t Size_ = 0;
  int64_t Position_ = 0;
};

// A growable stream in memory that it owns.
class TMemoryStream : public TCustomMemoryStream {
 public:
  std::u16string ClassName() const override { return u"TMemoryStream"; }

  int64_t Write(const void* Buffer, int64_t Count) override;
  // New bytes are zero; a position beyond the new end moves to the end.
  void SetSize(int64_t NewSize) override;

  uint8_t* Memory() { return Buffer_.data(); }
  const uint8_t* Memory() const { return Buffer_.data(); }

  // Frees the memory: size and position 0.
  void Clear();
  // Replaces the content by all of Source (from its start); the position becomes 0.
  void LoadFromStream(TStream& Source);
  void LoadFromFile(const std::u16string& FileName);

 private:
  // Grows the buffer to NewSize bytes; raises EStreamError "Out of memory while expanding
  // memory stream" when that cannot be done.
  void Resize(int64_t NewSize);

  std::vector<uint8_t> Buffer_;
};

// Reads a block the caller owns and keeps alive; it is never written.
class TReadOnlyMemoryStream : public TCustomMemoryStream {
 public:
  TReadOnlyMemoryStream(const void* Memory, int64_t Size);

  std::u16string ClassName() const override { return u"TReadOnlyMemoryStream"; }

  // Raises EWriteError "Stream write error".
  int64_t Write(const void* Buffer, int64_t Count) override;
  // Raises EStreamError.
  void SetSize(int64_t NewSize) override;
};

// Open modes. fmCreate creates or truncates the file for reading and writing; the others
// open an existing file. The share flags are accepted and not enforced: the C runtime
// has no portable way to deny sharing.
constexpr uint16_t fmCreate = 0xFF00;
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;

class TFileStream : public TStream {
 public:
  // Raises EFCreateError 'Cannot create file "<path>". <reason>' for fmCreate, else
  // EFOpenError 'Cannot open file "<path>". <reason>'.
  TFileStream(const std::u16string& FileName, uint16_t Mode);
  ~TFileStream() override;

  std::u16string ClassName() const override { return u"TFileStream"; }

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  // Returns -1 (position unchanged) when the C runtime refuses, e.g. before the start.
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override;
  // Truncates or extends the file and moves the position to NewSize; raises EStreamError
  // on failure.
  void SetSize(int64_t NewSize) override;

  const std::u16string& FileName() const { return FileName_; }

 private:
  enum class TLastOp : uint8_t { None, Read, Write };
  // The C runtime needs a seek or flush between a read and a write on the same file.
  void Switch(TLastOp Op);

  struct TCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, TCloser> File_;
  std::u16string FileName_;
  bool CanRead_ = false;
  bool CanWrite_ = false;
  TLastOp LastOp_ = TLastOp::None;
};

}  // namespace vx
