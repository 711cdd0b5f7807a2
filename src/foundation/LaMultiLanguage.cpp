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
  // Other codes are accepted: the sizes read back are clamped to the buffer anyway.
  if (Result == conv::kFail || Result == conv::kFalse) Fail(Result, MessageId);
}

// Stateful encodings (ISO-2022 with its escape sequences) can need far more room than the
// input length suggests, so the converter is first asked for the size it needs and the
// buffer grows while it reports more. Each try starts from a fresh converter state, and
// nothing beyond the room actually given is ever read back.
std::u16string TMultiLanguage::ToUnicode(std::string_view Bytes, uint32_t CodePage) {
  if (Bytes.empty()) return {};
  CheckLength(Bytes.size());
  conv::TMLangSession* session = Session();
  const auto srcLength = static_cast<uint32_t>(Bytes.size());

  Check(session->Initialize(CodePage, kUtf16), res::SCouldNotInitConverter);
  uint32_t src = srcLength, need = 0;
  // Only a hint: a converter that cannot answer the question still converts below.
  if (session->ToUnicode(Bytes.data(), src, nullptr, need) != conv::kOk) need = 0;

  uint32_t room = std::max(need, srcLength);
  for (int attempt = 1;; ++attempt) {
    Check(session->Initialize(CodePage, kUtf16), res::SCouldNotInitConverter);
    std::u16string out(room, u'\0');
    src = srcLength;
    uint32_t dst = room;
    Check(session->ToUnicode(Bytes.data(), src, out.data(), dst), res::SCouldNotConvertString);
    const bool full = dst > room || (src < srcLength && dst == room);
    if (!full) {
      out.resize(dst);
      return out;
    }
    if (attempt == kMaxAttempts) throw Exception(LoadResString(res::SCouldNotConvertString));
    room = std::max(dst, room * 2);
  }
}

std::string TMultiLanguage::FromUnicode(std::u16string_view Text, uint32_t CodePage) {
  if (Text.empty()) return {};
  CheckLength(Text.size());
  conv::TMLangSession* session = Session();
  const auto srcLength = static_cast<uint32_t>(Text.size());

  Check(session->Initialize(kUtf16, CodePage), res::SCouldNotInitConverter);
  uint32_t src = srcLength, need = 0;
  if (session->FromUnicode(Text.data(), src, nullptr, need) != conv::kOk) need = 0;

  uint32_t room = std::max(need, 2 * srcLength);
  for (int attempt = 1;; ++attempt) {
    Check(session->Initialize(kUtf16, CodePage), res::SCouldNotInitConverter);
    std::string out(room, '\0');
    src = srcLength;
    uint32_t dst = room;
    Check(session->FromUnicode(Text.data(), src, out.data(), dst), res::SCouldNotConvertString);
    const bool full = dst > room || (src < srcLength && dst == room);
    if (!full) {
      out.resize(dst);
      return out;
    }
    if (attempt == kMaxAttempts) throw Exception(LoadResString(res::SCouldNotConvertString));
    room = std::max(dst, room * 2);
  }
}

void TMultiLanguage::EnumCodePages(const conv::TMLangSession::TCodePageCallback& Callback) {
  const int32_t result = Session()->EnumCodePages(Callback);
  if (result < 0) Available_ = false;
}

TMultiLanguage& MultiLanguage() {
  conv::StartMLangService();  // before the instance, so COM outlives it
  static TMultiLanguage instance;
  return instance;
}

}  // namespace vx
