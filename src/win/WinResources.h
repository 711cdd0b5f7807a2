// Resources of a module by type and name (language-neutral look-up), read in place: the
// bytes stay in the mapped module, nothing is copied.
#pragma once

#include <windows.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "rtl/Streams.h"

namespace vx {

bool HasModuleResource(HMODULE Module, const std::u16string& Type, const std::u16string& Name);

// A read-only stream over the resource's bytes; valid while Module stays loaded. Raises
// EResNotFound "Resource %s not found".
std::unique_ptr<TStream> OpenModuleResource(HMODULE Module, const std::u16string& Type,
                                            const std::u16string& Name);

// The resource's bytes in place (valid while Module stays loaded); empty when it is missing.
std::span<const uint8_t> ModuleResourceBytes(HMODULE Module, const std::u16string& Type,
                                             const std::u16string& Name);

// The names of every resource of Type in the order the system enumerates them; numeric
// ids come as "#<id>".
std::vector<std::u16string> ModuleResourceNames(HMODULE Module, const std::u16string& Type);

}  // namespace vx
