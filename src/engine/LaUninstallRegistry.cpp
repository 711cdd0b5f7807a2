// The registry records of the uninstall log (Windows build).
#include "engine/LaUninstallFile.h"
#include "win/WinRegistry.h"

namespace vx {

void TLaUninstallFile::AddKey(const TRegistry& Registry, std::u16string_view Key) {
  Add(Record({u"regkey", RootKeyName(Registry.RootKey()), Key}));
}

void TLaUninstallFile::AddNewKey(const TRegistry& Registry, std::u16string_view Key) {
  if (!Registry.KeyExists(std::u16string(Key))) AddKey(Registry, Key);
}

void TLaUninstallFile::AddValue(const TRegistry& Registry, std::u16string_view Name,
                                std::u16string_view Previous) {
  Add(Record({u"regvalue", RootKeyName(Registry.RootKey()), Registry.CurrentPath(), Name,
            Previous}));
}

void TLaUninstallFile::AddChangedValue(const TRegistry& Registry, std::u16string_view Name,
                                       std::u16string_view NewValue) {
  const std::u16string name(Name);
  const std::u16string previous = Registry.ValueExists(name) ? Registry.ReadString(name) : u"";
  if (previous != NewValue) AddValue(Registry, Name, previous);
}

}  // namespace vx
