// Any byte sequence in any code page converts without a crash or an over-read, and what
// comes back converts out again. The first byte picks the code page (through the table's
// routing, so the MLang path is fuzzed too).
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/LaString.h"
#include "localization/LaCodePages.h"
#include "rtl/Exception.h"

namespace {

constexpr uint32_t kCodePages[] = {1252,  932,   936,   949,   950,  50220, 50221, 50225, 50227,
                                   51932, 54936, 65000, 65001, 1200, 1201,  37,    20127, 12345};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const uint32_t codePage = kCodePages[Data[0] % (sizeof kCodePages / sizeof kCodePages[0])];
  const std::string bytes(reinterpret_cast<const char*>(Data + 1), Size - 1);
  try {
    const std::u16string text = vx::TLaString::ToUnicode(bytes, codePage);
    (void)vx::TLaString::FromUnicode(text, codePage);
  } catch (const vx::Exception&) {
    // Refusals are answers, not faults.
  }
  return 0;
}
