#include "win/WinError.h"

#include "rtl/Format.h"
#include "rtl/SysUtils.h"
#include "win/WinString.h"

namespace vx {

std::u16string SystemErrorMessage(DWORD Error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, Error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string message = n && text ? Trim(FromWide(text, n)) : std::u16string();
  if (text) LocalFree(text);
  return message.empty() ? Format(u"System error %u", {Error}) : message;
}

}  // namespace vx
