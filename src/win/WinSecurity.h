// Who may write where: the checks a setup running elevated needs before it puts files that
// it will load again into a directory, and a private directory of its own.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// Whether anyone but the system, the administrators and the installer service could add,
// replace or delete files in Directory: an owner or an allowing entry of its access list
// outside those, no access list at all, or a directory whose security cannot be read.
bool IsDirectoryWritableByOthers(std::u16string_view Directory);
// The same judgement on a security descriptor (SECURITY_DESCRIPTOR*) with its owner and
// access list.
bool LetsOthersWrite(void* Descriptor);

// Makes a new directory with a fresh name in the temporary folder that only the system,
// the administrators and the owner of this process's new objects may use (elevated, that
// owner is the administrators; otherwise the user), and returns its path without a trailing
// backslash. Never reuses a directory that exists already. Empty when none could be made.
std::u16string CreatePrivateTempDirectory();

}  // namespace vx
