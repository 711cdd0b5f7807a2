#include "win/WinResources.h"

#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/SysUtils.h"
#include "win/WinEnumCallback.h"
#include "win/WinString.h"

namespace vx {

namespace {

HRSRC FindNeutral(HMODULE Module, const std::u16string& Type, const std::u16string& Name) {
  return FindResourceExW(Module, AsWide(Type), AsWide(Name),
                         MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
}

HRSRC Find(HMODULE Module, const std::u16string& Type, const std::u16string& Name) {
  // Payload resources are language-neutral; FindResourceW would pick by the thread's
  // language first and then fall back, which is the same answer for neutral resources.
  HRSRC found = FindNeutral(Module, Type, Name);
  return found ? found : FindResourceW(Module, AsWide(Name), AsWide(Type));
}

}  // namespace

bool HasModuleResource(HMODULE Module, const std::u16string& Type, const std::u16string& Name) {
  return Find(Module, Type, Name) != nullptr;
}

std::unique_ptr<TStream> OpenModuleResource(HMODULE Module, const std::u16string& Type,
                                            const std::u16string& Name) {
  HRSRC info = Find(Module, Type, Name);
  HGLOBAL data = info ? LoadResource(Module, info) : nullptr;
  const void* bytes = data ? LockResource(data) : nullptr;
  if (!bytes) throw EResNotFound(Format(u"Resource %s not found", {Name}));
  // Resources live as long as their module: there is nothing to free.
  return std::make_unique<TReadOnlyMemoryStream>(bytes, SizeofResource(Module, info));
}

std::span<const uint8_t> ModuleResourceBytes(HMODULE Module, const std::u16string& Type,
                                             const std::u16string& Name) {
  HRSRC info = Find(Module, Type, Name);
  HGLOBAL data = info ? LoadResource(Module, info) : nullptr;
  const void* bytes = data ? LockResource(data) : nullptr;
  if (!bytes) return {};
  return {static_cast<const uint8_t*>(bytes), SizeofResource(Module, info)};
}

std::vector<std::u16string> ModuleResourceNames(HMODULE Module, const std::u16string& Type) {
  std::vector<std::u16string> names;
  EnumerateWith(
      [&names](HMODULE, LPCWSTR, LPWSTR Name) {
        if (IS_INTRESOURCE(Name)) {
          names.push_back(u"#" + IntToStr(static_cast<int64_t>(reinterpret_cast<uintptr_t>(Name))));
        } else {
          names.push_back(FromWide(Name));
        }
        return true;
      },
      [&](auto& Callback) {
        return EnumResourceNamesW(Module, AsWide(Type), Callback.WithParam, Callback.Param());
      });
  return names;
}

}  // namespace vx
