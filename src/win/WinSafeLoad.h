// Loading system DLLs without ever picking up a copy planted beside the executable.
//
// A setup runs elevated from wherever it was downloaded to. The loader's classic search
// looks in the executable's directory first, so every DLL the program loads by name,
// directly or through a delayed import, is loaded from the system directory instead.
#pragma once

#include <windows.h>

namespace vx {

// Restricts the process's DLL search to the system directory where the system can
// (SetDefaultDllDirectories, looked up at run time), takes the current directory out of the
// search everywhere else, and routes delayed imports through LoadSystemLibrary. Call it
// first thing in the program, before anything loads a DLL. Returns true when the
// system-only search is in force for every later load.
bool RestrictDllSearch();

// Loads the system DLL Name ("shlwapi.dll") from the system directory: through the
// system-only search where the system has it (side-by-side assemblies such as common
// controls 6 are still redirected), otherwise by its full path. Returns nullptr when it
// is not there; never searches the executable's directory.
HMODULE LoadSystemLibrary(const wchar_t* Name);

}  // namespace vx
