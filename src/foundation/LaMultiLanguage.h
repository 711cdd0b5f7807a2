// TMultiLanguage: code-page conversion through the multi-language service (MLang), the
// fallback and, for some code pages, the only way the system converts them. Also the
// backend function set both conversion paths stand on.
//
// Two sibling backends provide that set: LaMultiLanguageWin.cpp (Windows: the real MLang
// COM service, MultiByteToWideChar/WideCharToMultiByte, EnumSystemCodePagesW) and
// LaMultiLanguageIconv.cpp (native build: iconv). Only the Windows build asks the real
// service and the real system; the native backend emulates both with iconv, so that the
// text and XML libraries above build and test natively. See the backend files for what the
// emulation leaves out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "rtl/Classes.h"

namespace vx {

namespace conv {

// Result codes as MLang answers them.
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kFalse = 1;
inline constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);
// Any negative code is a failure (FAILED).
inline constexpr bool Failed(int32_t Result) {
  return Result < 0;
}

// Error codes of the system conversion, as GetLastError reports them.
inline constexpr uint32_t kErrorInvalidParameter = 87;
inline constexpr uint32_t kErrorInvalidFlags = 1004;

// One MLang session: the charset converter and the multi-language object, each created on
// first use and released with the session.
class TMLangSession {
 public:
  virtual ~TMLangSession() = default;
  // Prepares the converter; 1200 stands for UTF-16.
  virtual int32_t Initialize(uint32_t SrcCodePage, uint32_t DstCodePage) = 0;
  // In: SrcSize input units, DstSize room (0 with a null Dst asks for the size needed).
  // Out: units read and units the result needs; only min(DstSize in, out) were written.
  virtual int32_t ToUnicode(const char* Src, uint32_t& SrcSize, char16_t* Dst,
                            uint32_t& DstSize) = 0;
  virtual int32_t FromUnicode(const char16_t* Src, uint32_t& SrcSize, char* Dst,
                              uint32_t& DstSize) = 0;
  using TCodePageCallback = std::function<void(uint32_t CodePage, const std::u16string& WebCharset,
                                               const std::u16string& Description)>;
  // Reports every code page the service knows; kFalse ends the enumeration normally.
  virtual int32_t EnumCodePages(const TCodePageCallback& Callback) = 0;
};

// Prepares the calling thread for the service (COM on Windows) the first time; later calls
// do nothing.
void StartMLangService();
// A new session of the backend's service.
std::unique_ptr<TMLangSession> CreateMLangSession();

// The system's multi-byte to UTF-16 conversion without flags. Returns false (with the
// system's error code) when the system refuses; invalid bytes become replacement
// characters, as the system does.
bool SystemToUnicode(std::string_view Bytes, uint32_t CodePage, std::u16string& Text,
                     uint32_t& Error);
// The system's UTF-16 to multi-byte conversion of Text taken as a zero-terminated text
// (Text holds no U+0000). WithFlags asks for composite-character checking and separate
// characters. Returns the system's count, terminator included (0: failed, Error set);
// Bytes receives the text without the terminator.
int SystemFromUnicode(std::u16string_view Text, uint32_t CodePage, bool WithFlags,
                      std::string& Bytes, uint32_t& Error);
// Reports each code page the system has installed.
void EnumInstalledCodePages(const std::function<void(uint32_t CodePage)>& Callback);
// The system's alphabetic and alphanumeric character tests.
bool SystemIsAlpha(char16_t C);
bool SystemIsAlphaNumeric(char16_t C);

}  // namespace conv

// The MLang wrapper. Any general failure (E_FAIL) of the service sets Available to false for
// good: later conversions and enumerations stop trying it.
class TMultiLanguage : public TObject {
 public:
  TMultiLanguage();
  // Talks to Session instead of the backend's service (tests give answers no real service
  // gives on demand).
  explicit TMultiLanguage(std::unique_ptr<conv::TMLangSession> Session);
  ~TMultiLanguage() override;

  std::u16string ClassName() const override { return u"TMultiLanguage"; }

  bool Available() const { return Available_; }

  // Raise Exception "Could not initialize converter", "Could not convert the string" or
  // "Unknown code page" (string table) for any failure the service reports. Once Available
  // is false they raise "Could not initialize converter" without asking the service.
  std::u16string ToUnicode(std::string_view Bytes, uint32_t CodePage);
  std::string FromUnicode(std::u16string_view Text, uint32_t CodePage);

  // Calls Callback once for every code page the service knows. A failure sets Available to
  // false and ends the enumeration without raising; once Available is false, it does
  // nothing.
  void EnumCodePages(const conv::TMLangSession::TCodePageCallback& Callback);

 private:
  conv::TMLangSession* Session();
  [[noreturn]] void Fail(int32_t Result, int MessageId);
  void Check(int32_t Result, int MessageId);
  // One conversion from FromCodePage to ToCodePage with a buffer of at least MinRoom units
  // that grows while the converter reports more (defined in the .cpp).
  template <typename TOut, typename TIn, typename TConvert>
  TOut ConvertGrowing(const TIn* Src, uint32_t SrcLength, uint32_t FromCodePage,
                      uint32_t ToCodePage, uint32_t MinRoom, TConvert Convert);

  bool Available_ = true;
  std::unique_ptr<conv::TMLangSession> Session_;
};

// The process-wide instance, created on first use once COM is initialised for the thread.
TMultiLanguage& MultiLanguage();

}  // namespace vx
