// String resources of a module through LoadStringW.
#pragma once

#include <windows.h>

#include <string>

#include "rtl/ResString.h"

namespace vx {

// The text of string `id` in `module`; false when the module has no such string.
bool LoadModuleString(HMODULE module, int id, std::u16string& text);

// A LoadResString loader reading from `module` (not owned; it must outlive the loader).
TResStringLoader ModuleStringLoader(HMODULE module);

}  // namespace vx
