// What the shared utilities ask of the system; LaUtilsWin.cpp and LaUtilsPosix.cpp each
// implement this set. Internal to the localization library.
#pragma once

#include <string>
#include <string_view>

namespace vx::detail {

// The system's relative form of Path against the directory BaseDir; false when it has none.
bool SystemRelativePath(std::u16string_view Path, std::u16string_view BaseDir,
                        std::u16string& Result);
// FileName (relative) expanded against the existing directory BaseDir, "." and ".." resolved.
std::u16string SystemExpandPath(std::u16string_view FileName, std::u16string_view BaseDir);

}  // namespace vx::detail

namespace vx::detail {

// Joins BaseDir and FileName and resolves "." and ".." segments as text (no file system).
std::u16string JoinAndCollapse(std::u16string_view BaseDir, std::u16string_view FileName);

}  // namespace vx::detail
