#include "win/WinResStrings.h"

#include "win/WinString.h"

namespace vx {

bool LoadModuleString(HMODULE module, int id, std::u16string& text) {
  // With a zero buffer size LoadStringW hands out a read-only pointer into the resource,
  // so strings of any length (and with embedded zeros) come out whole.
  const wchar_t* data = nullptr;
  const int length = LoadStringW(module, static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&data), 0);
  if (length <= 0 || data == nullptr) return false;
  text = FromWide(data, static_cast<size_t>(length));
  return true;
}

TResStringLoader ModuleStringLoader(HMODULE module) {
  return [module](int id, std::u16string& text) { return LoadModuleString(module, id, text); };
}

}  // namespace vx
