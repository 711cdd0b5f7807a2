#include "ui/streams/FormResourcesWin.h"

#include <string>

#include "win/WinString.h"

namespace vx {

bool TModuleFormResources::Find(std::u16string_view ClassName,
                                std::span<const uint8_t>& Data) const {
  const std::u16string name(ClassName);
  HRSRC info = FindResourceW(Module_, AsWide(name), MAKEINTRESOURCEW(10));  // RT_RCDATA
  HGLOBAL handle = info ? LoadResource(Module_, info) : nullptr;
  const void* bytes = handle ? LockResource(handle) : nullptr;
  if (!bytes) return false;
  // Resources live as long as their module: nothing to free.
  Data =
      std::span<const uint8_t>(static_cast<const uint8_t*>(bytes), SizeofResource(Module_, info));
  return true;
}

}  // namespace vx
