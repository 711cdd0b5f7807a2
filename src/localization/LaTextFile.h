// TLaTextFile: reads and writes text in an 8-bit code page, UTF-8 or UTF-16 of either byte
// order. Input encodings are detected from a byte-order mark or the first bytes of XML
// text; lines are read with every line-break form while the style met is remembered, and
// written text keeps that style. Written text goes to a temporary file beside the target
// that replaces it in one atomic step on Close, so a file can be rewritten while it is read
// and a failed or interrupted write never leaves a truncated target.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "localization/LaUtils.h"
#include "rtl/Classes.h"
#include "rtl/EnumSet.h"
#include "rtl/Streams.h"

namespace vx {

enum TLaTextEncoding : uint8_t { teAnsi, teUtf8, teUtf16LE, teUtf16BE };
enum TLaLineBreak { lbLF, lbCR };
using TLaLineBreaks = TEnumSet<TLaLineBreak>;

// A line that is not valid UTF-8.
class EUft8Exception : public ELaException {
 public:
  // Position: 1-based offset of the byte where decoding stopped; Data: the line's bytes.
  EUft8Exception(int64_t Position, std::string Data);
  void GetDetails(TStringList& Lines) const override;

  int64_t Position;
  std::string Data;
};

namespace textfile {
class TCommitStream;
}

class TLaTextFile : public TObject {
 public:
  // The bytes read from the file at a time. Large enough that reading a big file is not a
  // system call per line; tests probe the edges of the buffer with it.
  static constexpr int kBufferSize = 16 * 1024;

  TLaTextFile();
  // Opens FileName for reading at once.
  explicit TLaTextFile(const std::u16string& FileName);
  // Closes; a failure to replace the target is swallowed here (call Close to see it), and
  // the temporary file is removed. Left by an exception raised after Rewrite, it discards
  // the written text instead and the target stays untouched.
  ~TLaTextFile() override;
  TLaTextFile(const TLaTextFile&) = delete;
  TLaTextFile& operator=(const TLaTextFile&) = delete;

  TLaTextEncoding Encoding() const { return Encoding_; }
  void SetEncoding(TLaTextEncoding Value) { Encoding_ = Value; }
  // Code page of teAnsi; 0 is the system's ANSI code page.
  uint32_t CodePage() const { return CodePage_; }
  void SetCodePage(uint32_t Value) { CodePage_ = Value; }
  const std::u16string& FileName() const { return FileName_; }
  const std::u16string& TempFileName() const { return TempFileName_; }
  TStream* Stream() const { return Stream_; }
  // The stream's size in bytes when it was attached.
  int64_t Size() const { return Size_; }
  bool EncodingDetected() const { return EncodingDetected_; }
  bool HasBom() const { return HasBom_; }
  bool KeepLineBreaks() const { return KeepLineBreaks_; }
  void SetKeepLineBreaks(bool Value) { KeepLineBreaks_ = Value; }
  TLaLineBreaks LineBreaks() const { return LineBreaks_; }
  void SetLineBreaks(TLaLineBreaks Value) { LineBreaks_ = Value; }

  // Reads FileName (opened without denying anyone access). Raises EFOpenError.
  void Open(const std::u16string& FileName);
  // Reads Stream from its current position; the first form owns it, the second does not.
  void OpenStream(std::unique_ptr<TStream> Stream);
  void OpenStream(TStream& Stream);
  // Starts writing: FileName (or the current one) is the target; the text goes to a new
  // temporary file in the target's directory (created when missing) and begins with the
  // encoding's byte-order mark.
  void Rewrite(const std::u16string& FileName = u"");

  TLaTextEncoding EncodingFromName(std::u16string_view Name) const;
  void SetEncodingName(std::u16string_view Name);
  std::u16string GetEncodingName() const;
  std::u16string GetCharsetName() const;
  std::u16string GetLineBreak() const;

  bool Eof();
  // The next line without its line break (unless KeepLineBreaks), or with a Delimiter the
  // text up to the next Delimiter, which stays unread.
  std::u16string ReadLine(char16_t Delimiter = 0);
  // The character N positions ahead, without consuming anything; U+0000 at the end.
  char16_t PeekChar(int N = 0);

  void Write(std::u16string_view Text);
  void WriteLine(std::u16string_view Text);
  void WriteLineBreak();

  // Ends reading or writing. A writer replaces its target by the temporary file; a
  // read-only target, or a replace that fails, raises and leaves the target untouched.
  void Close();

 private:
  void Attach(TStream* Stream, std::unique_ptr<TStream> Owned);
  bool Fill();
  bool Available(int Count);
  int BufferRoom() const { return static_cast<int>(Buffer_.size()) - BufferLen_; }
  bool PeekUnit(uint32_t& Unit);
  void SkipUnit();
  int CharLength(int Offset) const;
  void NoteBreak(uint32_t Unit);
  // NoteBreak for every line break among the bytes from Begin to End.
  void NoteBreaks(const uint8_t* Begin, const uint8_t* End);
  std::u16string Decode(const std::string& Bytes, const std::u16string& Units) const;
  void WriteBytes(const void* Data, size_t Count);
  void FlushOutput();
  void DiscardWriter();

  TLaTextEncoding Encoding_ = teAnsi;
  uint32_t CodePage_ = 0;
  std::u16string FileName_;
  std::u16string TempFileName_;
  TStream* Stream_ = nullptr;
  std::unique_ptr<TStream> OwnedStream_;
  textfile::TCommitStream* Writer_ = nullptr;  // Stream_ while writing
  int UncaughtAtRewrite_ = 0;                  // exceptions in flight when Rewrite ran
  int64_t Size_ = 0;
  bool FirstFill_ = false;
  bool EncodingDetected_ = false;
  bool HasBom_ = false;
  bool KeepLineBreaks_ = false;
  TLaLineBreaks LineBreaks_;

  // kBufferSize bytes; grows when PeekChar looks further ahead than it holds.
  std::vector<uint8_t> Buffer_ = std::vector<uint8_t>(kBufferSize);
  int BufferPos_ = 0;
  int BufferLen_ = 0;
  bool StreamEnded_ = false;
  std::string Output_;  // written bytes not yet handed to the stream
};

// Decodes one line of UTF-8 (overlong forms accepted). Raises EUft8Exception.
std::u16string DecodeUtf8Line(std::string_view Bytes);

}  // namespace vx
