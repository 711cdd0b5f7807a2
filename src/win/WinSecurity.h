// Who may write where: the checks a setup running elevated needs before it puts files that
// it will load again into a directory, and a private directory of its own.
#pragma once

#include <string>
#include <string_view>

#include "win/WinHandle.h"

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

// Opens the directory Directory and keeps it open for as long as the handle lives, without
// letting anyone delete or rename it meanwhile (on NTFS nor any folder above it): files made,
// used and removed there by path stay in that very directory, where otherwise whoever may
// write to its parent could move it away and put a link of the same name in its place.
// Invalid when Directory is not a directory, is a junction or symbolic link, or (in an
// elevated process) belongs to someone other than the owner this process gives new objects.
THandle HoldDirectory(const std::u16string& Directory);
// Whether Path still names the very directory Held was opened on, itself and not through a
// link: where the system does not keep a held directory in place, the check to make before
// each file operation there by path.
bool IsHeldDirectory(HANDLE Held, const std::u16string& Path);

}  // namespace vx
