// Windows backend of the conversion functions: the real MLang COM service
// (IMLangConvertCharset, IMultiLanguage), MultiByteToWideChar/WideCharToMultiByte and
// EnumSystemCodePagesW.
#include <mlang.h>
#include <windows.h>

#include <climits>
#include <cwchar>

#include "foundation/LaMultiLanguage.h"
#include "rtl/SysUtils.h"
#include "win/WinCom.h"
#include "win/WinEnumCallback.h"
#include "win/WinString.h"

namespace vx::conv {

namespace {

// MinGW's libuuid lacks the MLang ids.
constexpr GUID kIidMultiLanguage = {
    0x275C23E1, 0x3747, 0x11D0, {0x9F, 0xEA, 0x00, 0xAA, 0x00, 0x3F, 0x86, 0x46}};
constexpr GUID kClsidMultiLanguage = {
    0x275C23E2, 0x3747, 0x11D0, {0x9F, 0xEA, 0x00, 0xAA, 0x00, 0x3F, 0x86, 0x46}};
constexpr GUID kIidMLangConvertCharset = {
    0xD66D6F98, 0xCDAA, 0x11D0, {0xB8, 0x22, 0x00, 0xC0, 0x4F, 0xC9, 0xB3, 0x1F}};
constexpr GUID kClsidMLangConvertCharset = {
    0xD66D6F99, 0xCDAA, 0x11D0, {0xB8, 0x22, 0x00, 0xC0, 0x4F, 0xC9, 0xB3, 0x1F}};

int32_t Code(HRESULT Result) {
  return static_cast<int32_t>(Result);
}

// A creation failure (service not registered, COM not ready) counts as general failure:
// the service is of no use to this process then.
int32_t CreateFailure(HRESULT Result) {
  return FAILED(Result) ? conv::kFail : Code(Result);
}

class TComSession : public TMLangSession {
 public:
  int32_t Initialize(uint32_t SrcCodePage, uint32_t DstCodePage) override {
    if (!Converter_) {
      const HRESULT hr = CoCreateInstance(kClsidMLangConvertCharset, nullptr, CLSCTX_INPROC_SERVER,
                                          kIidMLangConvertCharset, Converter_.PutVoid());
      if (FAILED(hr) || !Converter_) return CreateFailure(hr);
    }
    return Code(Converter_->Initialize(SrcCodePage, DstCodePage, 0));
  }

  int32_t ToUnicode(const char* Src, uint32_t& SrcSize, char16_t* Dst, uint32_t& DstSize) override {
    if (!Converter_) return kFail;
    // The interface takes non-const buffers; it gets a copy of ours.
    std::string src(Src, SrcSize);
    UINT srcSize = SrcSize, dstSize = Dst ? DstSize : 0;
    const HRESULT hr = Converter_->DoConversionToUnicode(src.data(), &srcSize,
                                                         reinterpret_cast<WCHAR*>(Dst), &dstSize);
    SrcSize = srcSize;
    DstSize = dstSize;
    return Code(hr);
  }

  int32_t FromUnicode(const char16_t* Src, uint32_t& SrcSize, char* Dst,
                      uint32_t& DstSize) override {
    if (!Converter_) return kFail;
    std::u16string src(Src, SrcSize);
    UINT srcSize = SrcSize, dstSize = Dst ? DstSize : 0;
    const HRESULT hr =
        Converter_->DoConversionFromUnicode(AsWide(src.data()), &srcSize, Dst, &dstSize);
    SrcSize = srcSize;
    DstSize = dstSize;
    return Code(hr);
  }

  int32_t EnumCodePages(const TCodePageCallback& Callback) override {
    if (!MultiLanguage_) {
      const HRESULT hr = CoCreateInstance(kClsidMultiLanguage, nullptr, CLSCTX_INPROC_SERVER,
                                          kIidMultiLanguage, MultiLanguage_.PutVoid());
      if (FAILED(hr) || !MultiLanguage_) return CreateFailure(hr);
    }
    HRESULT hr = MultiLanguage_->EnumCodePages(0, Enumerator_.Put());
    if (FAILED(hr) || !Enumerator_) return FAILED(hr) ? Code(hr) : kFail;
    for (;;) {
      MIMECPINFO info{};
      ULONG fetched = 0;
      hr = Enumerator_->Next(1, &info, &fetched);
      if (hr != S_OK || fetched != 1) break;
      Callback(info.uiCodePage,
               FromWide(info.wszWebCharset, wcsnlen(info.wszWebCharset, MAX_MIMECSET_NAME)),
               FromWide(info.wszDescription, wcsnlen(info.wszDescription, MAX_MIMECP_NAME)));
    }
    return Code(hr);
  }

 private:
  TComPtr<IMLangConvertCharset> Converter_;
  TComPtr<IMultiLanguage> MultiLanguage_;
  TComPtr<IEnumCodePage> Enumerator_;
};

}  // namespace

void StartMLangService() {
  static TComInit com;
  (void)com;
}

std::unique_ptr<TMLangSession> CreateMLangSession() {
  return std::make_unique<TComSession>();
}

bool SystemToUnicode(std::string_view Bytes, uint32_t CodePage, std::u16string& Text,
                     uint32_t& Error) {
  Text.clear();
  if (Bytes.size() > INT_MAX) {
    Error = kErrorInvalidParameter;
    return false;
  }
  const int length = static_cast<int>(Bytes.size());
  const int need = MultiByteToWideChar(CodePage, 0, Bytes.data(), length, nullptr, 0);
  if (need > 0) {
    Text.resize(static_cast<size_t>(need));
    const int done =
        MultiByteToWideChar(CodePage, 0, Bytes.data(), length, AsWide(Text.data()), need);
    if (done > 0) {
      Text.resize(static_cast<size_t>(done));
      return true;
    }
  }
  Error = GetLastError();
  Text.clear();
  return false;
}

int SystemFromUnicode(std::u16string_view Text, uint32_t CodePage, bool WithFlags,
                      std::string& Bytes, uint32_t& Error) {
  Bytes.clear();
  const std::u16string text(Text);  // zero-terminated
  const DWORD flags = WithFlags ? WC_COMPOSITECHECK | WC_SEPCHARS : 0;
  const int need =
      WideCharToMultiByte(CodePage, flags, AsWide(text), -1, nullptr, 0, nullptr, nullptr);
  if (need > 0) {
    Bytes.resize(static_cast<size_t>(need));
    const int done = WideCharToMultiByte(CodePage, flags, AsWide(text), -1, Bytes.data(), need,
                                         nullptr, nullptr);
    if (done > 0) {
      Bytes.resize(static_cast<size_t>(done - 1));
      return done;
    }
  }
  Error = GetLastError();
  Bytes.clear();
  return 0;
}

void EnumInstalledCodePages(const std::function<void(uint32_t CodePage)>& Callback) {
  EnumerateWith(
      [&Callback](LPWSTR Text) {
        int32_t codePage = 0;
        if (Text && TryStrToInt(FromWide(Text), codePage) && codePage > 0)
          Callback(static_cast<uint32_t>(codePage));
        return true;
      },
      [](auto& Proc) { return EnumSystemCodePagesW(Proc.WithoutParam, CP_INSTALLED); });
}

bool SystemIsAlpha(char16_t C) {
  WORD type = 0;
  const wchar_t c = static_cast<wchar_t>(C);
  return GetStringTypeW(CT_CTYPE1, &c, 1, &type) && (type & C1_ALPHA);
}

bool SystemIsAlphaNumeric(char16_t C) {
  WORD type = 0;
  const wchar_t c = static_cast<wchar_t>(C);
  return GetStringTypeW(CT_CTYPE1, &c, 1, &type) && (type & (C1_ALPHA | C1_DIGIT));
}

}  // namespace vx::conv
