// Reads arbitrary bytes as a text file, line by line and piece by piece, in every encoding.
// The first byte picks the preset encoding, the code page and the reading mode.
#include <cstddef>
#include <cstdint>

#include "localization/LaTextFile.h"
#include "rtl/Exception.h"
#include "rtl/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  static constexpr uint32_t kCodePages[] = {0, 1252, 932, 936, 949, 950, 50220, 65001};
  const uint8_t mode = Data[0];
  vx::TReadOnlyMemoryStream stream(Data + 1, static_cast<int64_t>(Size - 1));
  vx::TLaTextFile file;
  file.SetEncoding(static_cast<vx::TLaTextEncoding>(mode & 3));
  file.SetCodePage(kCodePages[(mode >> 2) & 7]);
  file.SetKeepLineBreaks(mode & 0x20);
  file.OpenStream(stream);
  const char16_t delimiter = (mode & 0x40) ? u'<' : 0;
  for (int guard = 0; guard < 100000 && !file.Eof(); ++guard) {
    (void)file.PeekChar(mode >> 7);
    try {
      (void)file.ReadLine(delimiter);
    } catch (const vx::EUft8Exception&) {
      // Invalid UTF-8 is reported, never crashes.
    } catch (const vx::Exception&) {
      // A conversion the code page refuses.
    }
  }
  return 0;
}
