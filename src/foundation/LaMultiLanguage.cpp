#include "foundation/LaMultiLanguage.h"

#include <algorithm>
#include <limits>

#include "res/LaStrings.h"
#include "rtl/Exception.h"
#include "rtl/ResString.h"

namespace vx {

namespace {

constexpr uint32_t kUtf16 = 1200;
// A converter that keeps asking for more room after this many tries is broken.
constexpr int kMaxAttempts = 4;

// The converter takes 32-bit counts; anything near that is not a text we convert.
void CheckLength(size_t Length) {
  if (Length > std::numeric_limits<uint32_t>::max() / 8)
    throw Exception(LoadResString(res::SCouldNotConvertString));
}

}  // namespace

TMultiLanguage::TMultiLanguage() = default;
TMultiLanguage::TMultiLanguage(std::unique_ptr<conv::TMLangSession> Session)
    : Session_(std::move(Session)) {}
TMultiLanguage::~TMultiLanguage() = default;

conv::TMLangSession* TMultiLanguage::Session() {
  if (!Session_) {
    // Any wrapper, not only the process-wide one, needs COM ready on this thread.
    conv::StartMLangService();
    Session_ = conv::CreateMLangSession();
  }
  return Session_.get();
}

void TMultiLanguage::Fail(int32_t Result, int MessageId) {
  if (Result == conv::kFail) Available_ = false;
  throw Exception(LoadResString(Result == conv::kFalse ? res::SUnknownCodePage : MessageId));
}

void TMultiLanguage::Check(int32_t Result, int MessageId) {
  // A failing step leaves the buffer as it was, which is no result; only general failure
  // gives the service up, though.
  if (conv::Failed(Result) || Result == conv::kFalse) Fail(Result, MessageId);
}

// Stateful encodings (ISO-2022 with its escape sequences) can need far more room than the
// input length suggests, so the converter is first asked for the size it needs and the
// buffer grows while it reports more. Each try starts from a fresh converter state, and
// nothing beyond the room actually given is ever read back.
template <typename TOut, typename TIn, typename TConvert>
TOut TMultiLanguage::ConvertGrowing(const TIn* Src, uint32_t SrcLength, uint32_t FromCodePage,
                                    uint32_t ToCodePage, uint32_t MinRoom, TConvert Convert) {
  if (!Available_) throw Exception(LoadResString(res::SCouldNotInitConverter));
  conv::TMLangSession* session = Session();
  Check(session->Initialize(FromCodePage, ToCodePage), res::SCouldNotInitConverter);
  uint32_t src = SrcLength, need = 0;
  // Only a hint: a converter that cannot answer the question still converts below.
  if (Convert(*session, Src, src, nullptr, need) != conv::kOk) need = 0;

  uint32_t room = std::max(need, MinRoom);
  for (int attempt = 1;; ++attempt) {
    Check(session->Initialize(FromCodePage, ToCodePage), res::SCouldNotInitConverter);
    TOut out(room, typename TOut::value_type());
    src = SrcLength;
    uint32_t dst = room;
    Check(Convert(*session, Src, src, out.data(), dst), res::SCouldNotConvertString);
    const bool full = dst > room || (src < SrcLength && dst == room);
    if (!full) {
      out.resize(dst);
      return out;
    }
    if (attempt == kMaxAttempts) throw Exception(LoadResString(res::SCouldNotConvertString));
    room = std::max(dst, room * 2);
  }
}

std::u16string TMultiLanguage::ToUnicode(std::string_view Bytes, uint32_t CodePage) {
  if (Bytes.empty()) return {};
  CheckLength(Bytes.size());
  const auto length = static_cast<uint32_t>(Bytes.size());
  return ConvertGrowing<std::u16string>(
      Bytes.data(), length, CodePage, kUtf16, length,
      [](conv::TMLangSession& session, const char* src, uint32_t& srcSize, char16_t* dst,
         uint32_t& dstSize) { return session.ToUnicode(src, srcSize, dst, dstSize); });
}

std::string TMultiLanguage::FromUnicode(std::u16string_view Text, uint32_t CodePage) {
  if (Text.empty()) return {};
  CheckLength(Text.size());
  const auto length = static_cast<uint32_t>(Text.size());
  return ConvertGrowing<std::string>(
      Text.data(), length, kUtf16, CodePage, 2 * length,
      [](conv::TMLangSession& session, const char16_t* src, uint32_t& srcSize, char* dst,
         uint32_t& dstSize) { return session.FromUnicode(src, srcSize, dst, dstSize); });
}

void TMultiLanguage::EnumCodePages(const conv::TMLangSession::TCodePageCallback& Callback) {
  if (!Available_) return;
  const int32_t result = Session()->EnumCodePages(Callback);
  if (conv::Failed(result)) Available_ = false;
}

TMultiLanguage& MultiLanguage() {
  conv::StartMLangService();  // before the instance, so COM outlives it
  static TMultiLanguage instance;
  return instance;
}

}  // namespace vx
