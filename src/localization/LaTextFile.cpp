#include "localization/LaTextFile.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "foundation/LaString.h"
#include "localization/LaCodePages.h"
#include "localization/LaTextFilePlatform.h"
#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"

namespace vx {

namespace {

constexpr uint32_t kCR = 13;
constexpr uint32_t kLF = 10;
// Written text is handed to the file in blocks of this size.
constexpr size_t kOutputBlock = 64 * 1024;

[[noreturn]] void InvalidUtf8(size_t Offset, std::string_view Bytes) {
  throw EUft8Exception(static_cast<int64_t>(Offset) + 1, std::string(Bytes));
}

// Lead bytes of the system's double-byte tables of the four East Asian code pages.
bool IsDbcsLeadByte(uint32_t CodePage, uint8_t Byte) {
  switch (CodePage) {
    case 932:
      return (Byte >= 0x81 && Byte <= 0x9F) || (Byte >= 0xE0 && Byte <= 0xFC);
    case 936:
    case 949:
    case 950:
      return Byte >= 0x81 && Byte <= 0xFE;
    default:
      return false;
  }
}

}  // namespace

EUft8Exception::EUft8Exception(int64_t Position, std::string Data)
    : ELaException(LoadResString(res::SInvalidUtf8)), Position(Position), Data(std::move(Data)) {}

void EUft8Exception::GetDetails(TStringList& Lines) const {
  Lines.Add(Format(LoadResString(res::SInPosition), {static_cast<long long>(Position)}));
}

std::u16string DecodeUtf8Line(std::string_view Bytes) {
  std::u16string out;
  out.reserve(Bytes.size());
  const size_t n = Bytes.size();
  size_t i = 0;
  while (i < n) {
    const uint8_t c = static_cast<uint8_t>(Bytes[i]);
    if (c < 0x80) {
      out += static_cast<char16_t>(c);
      ++i;
      continue;
    }
    // A continuation byte cannot start a character; F8-FF start none at all.
    if (c < 0xC0 || c > 0xF7) InvalidUtf8(i, Bytes);
    const size_t len = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t cp = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
      if (i + k >= n) InvalidUtf8(n, Bytes);
      const uint8_t cc = static_cast<uint8_t>(Bytes[i + k]);
      if (cc < 0x80 || cc > 0xBF) InvalidUtf8(i + k, Bytes);
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (len == 4 && (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) InvalidUtf8(i, Bytes);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += len;
  }
  return out;
}

TLaTextFile::TLaTextFile() = default;

TLaTextFile::TLaTextFile(const std::u16string& FileName) {
  if (!FileName.empty()) Open(FileName);
}

TLaTextFile::~TLaTextFile() {
  // An exception that arrived after Rewrite left the text incomplete: the target stays as
  // it was. One already in flight at Rewrite does not count, or a writer used during
  // unwinding could never commit.
  if (Writer_ && std::uncaught_exceptions() > UncaughtAtRewrite_) {
    DiscardWriter();
    return;
  }
  try {
    Close();
  } catch (...) {
    // A destructor cannot report; Close has already removed the temporary file.
  }
}

void TLaTextFile::Attach(TStream* Stream, std::unique_ptr<TStream> Owned) {
  OwnedStream_ = std::move(Owned);
  Stream_ = Stream;
  Writer_ = nullptr;
  BufferPos_ = BufferLen_ = 0;
  StreamEnded_ = false;
  FirstFill_ = true;
  HasBom_ = false;
  Output_.clear();
  const int64_t position = Stream_->Position();
  Size_ = Stream_->Size();
  // Only what lies after the current position is input.
  if (position > 0) Size_ = std::max<int64_t>(0, Size_ - position) + position;
  TempFileName_.clear();
}

void TLaTextFile::Open(const std::u16string& FileName) {
  Close();
  FileName_ = FileName;
  std::unique_ptr<TStream> stream = textfile::OpenShared(FileName);
  TStream* raw = stream.get();
  Attach(raw, std::move(stream));
}

void TLaTextFile::OpenStream(std::unique_ptr<TStream> Stream) {
  Close();
  TStream* raw = Stream.get();
  Attach(raw, std::move(Stream));
}

void TLaTextFile::OpenStream(TStream& Stream) {
  Close();
  Attach(&Stream, nullptr);
}

void TLaTextFile::Rewrite(const std::u16string& FileName) {
  Close();
  if (!FileName.empty()) FileName_ = FileName;
  // The temporary file lives beside the target so that replacing it is one rename on the
  // same volume; a target without a directory lives in the current one.
  std::u16string directory;
  if (!FileName_.empty()) {
    directory = textfile::DirectoryOf(FileName_);
    if (directory.empty()) directory = u".";
    ForceDirectoryPath(directory);
  }
  std::u16string tempName;
  std::unique_ptr<textfile::TCommitStream> stream =
      textfile::CreateTempFile(directory, u"txt", tempName);
  textfile::TCommitStream* writer = stream.get();
  Attach(writer, std::move(stream));
  Writer_ = writer;
  TempFileName_ = tempName;
  UncaughtAtRewrite_ = std::uncaught_exceptions();
  switch (Encoding_) {
    case teUtf8:
      WriteBytes("\xEF\xBB\xBF", 3);
      break;
    case teUtf16LE:
      WriteBytes("\xFF\xFE", 2);
      break;
    case teUtf16BE:
      WriteBytes("\xFE\xFF", 2);
      break;
    case teAnsi:
      break;
  }
}

TLaTextEncoding TLaTextFile::EncodingFromName(std::u16string_view Name) const {
  if (SameText(Name, u"utf-8")) return teUtf8;
  if (SameText(Name, u"UTF-16") || SameText(Name, u"ucs-2") ||
      SameText(Name, u"ISO-10646-UCS-2")) {
    return Encoding_ == teUtf16LE || Encoding_ == teUtf16BE ? Encoding_ : teUtf16LE;
  }
  if (SameText(Name, u"unicode")) return teUtf16LE;
  if (SameText(Name, u"unicodeFFFE")) return teUtf16BE;
  return teAnsi;
}

void TLaTextFile::SetEncodingName(std::u16string_view Name) {
  if (SameText(Name, u"utf-8")) {
    Encoding_ = teUtf8;
    CodePage_ = 0;
  } else if (SameText(Name, u"UTF-16") || SameText(Name, u"ucs-2") ||
             SameText(Name, u"ISO-10646-UCS-2")) {
    if (Encoding_ != teUtf16LE && Encoding_ != teUtf16BE) {
      Encoding_ = teUtf16LE;
      CodePage_ = 0;
    }
  } else if (SameText(Name, u"unicode")) {
    Encoding_ = teUtf16LE;
  } else if (SameText(Name, u"unicodeFFFE")) {
    Encoding_ = teUtf16BE;
  } else if (const TLaCodePageObject* page = CodePageDatas().FindByName(Name)) {
    Encoding_ = teAnsi;
    CodePage_ = static_cast<uint32_t>(page->CodePage);
  }
}

std::u16string TLaTextFile::GetEncodingName() const {
  switch (Encoding_) {
    case teUtf8:
      return u"utf-8";
    case teUtf16LE:
      return u"unicode";
    case teUtf16BE:
      return u"unicodeFFFE";
    case teAnsi:
      break;
  }
  return CodePage_ == 0 ? u"windows-1252"
                        : CodePageDatas().CodePageName(static_cast<int32_t>(CodePage_));
}

std::u16string TLaTextFile::GetCharsetName() const {
  switch (Encoding_) {
    case teUtf8:
      return u"utf-8";
    case teUtf16LE:
    case teUtf16BE:
      return u"UTF-16";
    case teAnsi:
      break;
  }
  return CodePage_ == 0 ? u"" : CodePageDatas().CodePageName(static_cast<int32_t>(CodePage_));
}

std::u16string TLaTextFile::GetLineBreak() const {
  const bool cr = LineBreaks_.Contains(lbCR), lf = LineBreaks_.Contains(lbLF);
  if (cr == lf) return u"\r\n";
  return lf ? u"\n" : u"\r";
}

bool TLaTextFile::Fill() {
  if (!Stream_ || Writer_ || StreamEnded_) return false;
  const int unread = BufferLen_ - BufferPos_;
  if (unread > 0 && BufferPos_ > 0)
    std::memmove(Buffer_.data(), Buffer_.data() + BufferPos_, unread);
  BufferPos_ = 0;
  BufferLen_ = unread;
  const int64_t got = Stream_->Read(Buffer_.data() + BufferLen_, BufferRoom());
  if (got <= 0) {
    StreamEnded_ = true;
    return false;
  }
  BufferLen_ += static_cast<int>(got);
  if (FirstFill_) {
    FirstFill_ = false;
    // A mark may arrive in pieces from a slow stream: gather its three bytes first.
    while (BufferLen_ < 3 && !StreamEnded_) {
      const int64_t more = Stream_->Read(Buffer_.data() + BufferLen_, BufferRoom());
      if (more <= 0) StreamEnded_ = true;
      else BufferLen_ += static_cast<int>(more);
    }
    const uint8_t* b = Buffer_.data();
    int skip = -1;
    if (BufferLen_ >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
      Encoding_ = teUtf8;
      skip = 3;
    } else if (BufferLen_ >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
      Encoding_ = teUtf16LE;
      skip = 2;
    } else if (BufferLen_ >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
      Encoding_ = teUtf16BE;
      skip = 2;
    } else if (BufferLen_ >= 2 && b[0] == 0x3C && b[1] == 0x00) {
      Encoding_ = teUtf16LE;
      skip = 0;
    } else if (BufferLen_ >= 2 && b[0] == 0x00 && b[1] == 0x3C) {
      Encoding_ = teUtf16BE;
      skip = 0;
    }
    if (skip >= 0) {
      EncodingDetected_ = true;
      HasBom_ = skip > 0;
      BufferPos_ = skip;
    }
  }
  return BufferLen_ > BufferPos_;
}

// True when Count unread bytes are in the buffer, refilling as needed. Looking further ahead
// than the buffer holds makes it grow: a refill that had no room to read into would take
// the full buffer for the end of the input.
bool TLaTextFile::Available(int Count) {
  if (Count > static_cast<int>(Buffer_.size()))
    Buffer_.resize((static_cast<size_t>(Count) + kBufferSize - 1) / kBufferSize * kBufferSize);
  while (BufferLen_ - BufferPos_ < Count) {
    if (!Fill()) return BufferLen_ - BufferPos_ >= Count;
  }
  return true;
}

bool TLaTextFile::Eof() {
  if (!Stream_ || Writer_) return true;
  if (BufferPos_ >= BufferLen_) Fill();
  return BufferPos_ >= BufferLen_;
}

bool TLaTextFile::PeekUnit(uint32_t& Unit) {
  if (Encoding_ == teUtf16LE || Encoding_ == teUtf16BE) {
    if (!Available(2)) {
      // A file cut inside a UTF-16 unit ends cleanly: the odd byte is dropped.
      BufferPos_ = BufferLen_;
      return false;
    }
    const uint8_t a = Buffer_[BufferPos_], b = Buffer_[BufferPos_ + 1];
    Unit = Encoding_ == teUtf16LE ? (a | (b << 8)) : ((a << 8) | b);
    return true;
  }
  if (!Available(1)) return false;
  Unit = Buffer_[BufferPos_];
  return true;
}

void TLaTextFile::SkipUnit() {
  BufferPos_ += (Encoding_ == teUtf16LE || Encoding_ == teUtf16BE) ? 2 : 1;
}

void TLaTextFile::NoteBreak(uint32_t Unit) {
  if (Unit == kCR) LineBreaks_.Include(lbCR);
  if (Unit == kLF) LineBreaks_.Include(lbLF);
}

void TLaTextFile::NoteBreaks(const uint8_t* Begin, const uint8_t* End) {
  const auto size = static_cast<size_t>(End - Begin);
  if (!LineBreaks_.Contains(lbCR) && std::memchr(Begin, kCR, size)) LineBreaks_.Include(lbCR);
  if (!LineBreaks_.Contains(lbLF) && std::memchr(Begin, kLF, size)) LineBreaks_.Include(lbLF);
}

std::u16string TLaTextFile::Decode(const std::string& Bytes, const std::u16string& Units) const {
  switch (Encoding_) {
    case teUtf8:
      return DecodeUtf8Line(Bytes);
    case teUtf16LE:
    case teUtf16BE:
      return Units;
    case teAnsi:
      break;
  }
  return TLaString::ToUnicode(Bytes, CodePage_);
}

std::u16string TLaTextFile::ReadLine(char16_t Delimiter) {
  std::string bytes;
  std::u16string units;
  if (!Stream_ || Writer_) return u"";
  const bool wide = Encoding_ == teUtf16LE || Encoding_ == teUtf16BE;
  const auto append = [&](uint32_t unit) {
    if (wide) units += static_cast<char16_t>(unit);
    else bytes += static_cast<char>(unit);
  };
  bool any = false;
  uint32_t unit = 0;
  while (true) {
    if (!wide && Delimiter == 0) {
      // Fast path for 8-bit input: take the run up to the next line break at once.
      if (!Available(1)) break;
      const uint8_t* begin = Buffer_.data() + BufferPos_;
      const uint8_t* end = Buffer_.data() + BufferLen_;
      const uint8_t* p = begin;
      while (p != end && *p != kCR && *p != kLF) ++p;
      bytes.append(reinterpret_cast<const char*>(begin), p - begin);
      BufferPos_ += static_cast<int>(p - begin);
      if (p == end) continue;
    }
    if (!wide && Delimiter != 0) {
      // Fast path for 8-bit input: take the run up to the next delimiter at once (the
      // first unit is taken whatever it is).
      if (!Available(1)) break;
      const uint8_t* begin = Buffer_.data() + BufferPos_;
      const uint8_t* end = Buffer_.data() + BufferLen_;
      const uint8_t* from = any ? begin : begin + 1;
      const void* found = Delimiter <= 0xFF
                              ? std::memchr(from, Delimiter, static_cast<size_t>(end - from))
                              : nullptr;
      const uint8_t* p = found ? static_cast<const uint8_t*>(found) : end;
      NoteBreaks(begin, p);
      bytes.append(reinterpret_cast<const char*>(begin), p - begin);
      BufferPos_ += static_cast<int>(p - begin);
      any = true;
      if (p == end) continue;
      break;
    }
    if (!PeekUnit(unit)) break;
    if (Delimiter != 0) {
      if (unit == Delimiter && any) break;
      SkipUnit();
      NoteBreak(unit);
      append(unit);
      any = true;
      continue;
    }
    SkipUnit();
    if (unit == kCR || unit == kLF) {
      NoteBreak(unit);
      if (KeepLineBreaks_) append(unit);
      uint32_t next = 0;
      if (PeekUnit(next) && (next == kCR || next == kLF) && next != unit) {
        SkipUnit();
        NoteBreak(next);
        if (KeepLineBreaks_) append(next);
      }
      break;
    }
    append(unit);
  }
  return Decode(bytes, units);
}

int TLaTextFile::CharLength(int Offset) const {
  const uint8_t lead = Buffer_[BufferPos_ + Offset];
  switch (Encoding_) {
    case teUtf16LE:
    case teUtf16BE:
      return 2;
    case teUtf8:
      return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    case teAnsi:
      break;
  }
  return IsDbcsLeadByte(CodePage_, lead) ? 2 : 1;
}

char16_t TLaTextFile::PeekChar(int N) {
  if (!Stream_ || Writer_ || N < 0) return 0;
  int offset = 0;
  for (int i = 0;; ++i) {
    if (!Available(offset + 1)) return 0;
    const int length = CharLength(offset);
    if (!Available(offset + length)) return 0;
    if (i == N) {
      const char* p = reinterpret_cast<const char*>(Buffer_.data() + BufferPos_ + offset);
      if (Encoding_ == teUtf16LE || Encoding_ == teUtf16BE) {
        const uint8_t a = static_cast<uint8_t>(p[0]), b = static_cast<uint8_t>(p[1]);
        return static_cast<char16_t>(Encoding_ == teUtf16LE ? (a | (b << 8)) : ((a << 8) | b));
      }
      std::u16string text;
      try {
        text = Encoding_ == teUtf8 ? DecodeUtf8Line(std::string_view(p, length))
                                   : TLaString::ToUnicode(std::string_view(p, length), CodePage_);
      } catch (const EUft8Exception&) {
        return 0xFFFD;  // looking ahead never fails; reading the line reports it
      }
      return text.empty() ? char16_t(0) : text[0];
    }
    offset += length;
  }
}

void TLaTextFile::WriteBytes(const void* Data, size_t Count) {
  if (!Writer_) throw EWriteError(u"Stream write error");
  Output_.append(static_cast<const char*>(Data), Count);
  if (Output_.size() >= kOutputBlock) FlushOutput();
}

void TLaTextFile::FlushOutput() {
  if (!Output_.empty()) {
    Writer_->WriteBuffer(Output_.data(), static_cast<int64_t>(Output_.size()));
    Output_.clear();
  }
}

void TLaTextFile::Write(std::u16string_view Text) {
  if (Text.empty()) return;
  switch (Encoding_) {
    case teAnsi: {
      const std::string bytes = TLaString::FromUnicode(Text, CodePage_);
      WriteBytes(bytes.data(), bytes.size());
      break;
    }
    case teUtf8: {
      const std::string bytes = ToUtf8(Text);
      WriteBytes(bytes.data(), bytes.size());
      break;
    }
    case teUtf16LE:
    case teUtf16BE: {
      std::string bytes(Text.size() * 2, '\0');
      for (size_t i = 0; i < Text.size(); ++i) {
        const uint8_t lo = Text[i] & 0xFF, hi = Text[i] >> 8;
        bytes[2 * i] = static_cast<char>(Encoding_ == teUtf16LE ? lo : hi);
        bytes[2 * i + 1] = static_cast<char>(Encoding_ == teUtf16LE ? hi : lo);
      }
      WriteBytes(bytes.data(), bytes.size());
      break;
    }
  }
}

void TLaTextFile::WriteLine(std::u16string_view Text) {
  Write(Text);
  WriteLineBreak();
}

void TLaTextFile::WriteLineBreak() {
  const bool none = LineBreaks_.Empty();
  std::u16string lineBreak;
  if (none || LineBreaks_.Contains(lbCR)) lineBreak += u'\r';
  if (none || LineBreaks_.Contains(lbLF)) lineBreak += u'\n';
  Write(lineBreak);
}

void TLaTextFile::DiscardWriter() {
  Output_.clear();
  OwnedStream_.reset();
  Stream_ = nullptr;
  Writer_ = nullptr;
  if (!TempFileName_.empty()) textfile::DeleteFileQuietly(TempFileName_);
  TempFileName_.clear();
}

void TLaTextFile::Close() {
  if (!Stream_) return;
  BufferPos_ = BufferLen_ = 0;
  EncodingDetected_ = false;
  if (!Writer_) {
    OwnedStream_.reset();
    Stream_ = nullptr;
    return;
  }
  const std::u16string temp = TempFileName_;
  const std::u16string target = FileName_;
  try {
    FlushOutput();
    Writer_->Commit();
  } catch (const Exception&) {
    // The text did not reach the disk whole: the target must stay as it was.
    DiscardWriter();
    throw Exception(Format(LoadResString(res::STextFileCopyFailed), {temp, target}));
  }
  OwnedStream_.reset();
  Stream_ = nullptr;
  Writer_ = nullptr;
  // Without a target the caller keeps the temporary file (TempFileName names it).
  if (target.empty()) return;
  if (FileExists(target) && IsReadOnlyFile(target)) {
    DiscardWriter();
    throw Exception(Format(LoadResString(res::STextFileReadOnly), {target}));
  }
  unsigned long error = 0;
  if (!textfile::ReplaceFileAtomically(temp, target, error)) {
    DiscardWriter();
    throw EInOutError(Format(LoadResString(res::STextFileCopyFailed), {temp, target}),
                      static_cast<int>(error));
  }
  FileName_.clear();
  TempFileName_.clear();
}

}  // namespace vx
