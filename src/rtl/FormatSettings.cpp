#include "rtl/FormatSettings.h"

namespace vx {

TFormatSettings& FormatSettings() {
  // Function-local so that it exists before any static initializer of another unit uses it.
  static TFormatSettings settings;
  return settings;
}

void ResetFormatSettings() {
  FormatSettings() = TFormatSettings();
}

}  // namespace vx
