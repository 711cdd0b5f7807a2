// Feeds arbitrary bytes to the ZIP reader as an archive over memory: the central directory,
// every entry name, and every entry decoded (with and without a password). Only EZipError
// and the stream errors may leave the reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rtl/Exception.h"
#include "rtl/Streams.h"
#include "zip/LaZipReader.h"
#include "zip/ZipPath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::TReadOnlyMemoryStream stream(data, static_cast<int64_t>(size));
  vx::TLaZipReader reader;
  try {
    reader.Open(stream, u"fuzz.zip");
  } catch (const vx::Exception&) {
    return 0;
  }
  std::vector<std::u16string> segments;
  for (int64_t i = 0; i < reader.Count(); ++i) {
    vx::SplitZipEntryName(reader.Entries()[static_cast<size_t>(i)].FileName, segments);
    try {
      (void)reader.DestinationPath(i);
    } catch (const vx::Exception&) {
    }
    reader.Password = (i & 1) != 0 ? "secret" : "";
    // One retry with another password, as the installer's dialog would give.
    bool retried = false;
    reader.OnBadPassword = [&](int64_t, std::string& password) {
      if (!retried) password = "secret";
      retried = true;
    };
    vx::TMemoryStream out;
    try {
      reader.UnZipToStream(i, out);
    } catch (const vx::Exception&) {
    }
  }
  return 0;
}
