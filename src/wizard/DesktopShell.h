// Opening documents, programs and web pages for the signed-in user from an elevated process.
#pragma once

#include <string>

namespace vx {

// Lets the desktop's shell open File (a document, a program or a web address) with
// Arguments, so that it runs as the signed-in user and not as this process; false when the
// shell cannot be asked (no Explorer, or it cannot be reached).
bool ShellExecuteAsUser(const std::u16string& File, const std::u16string& Arguments);

// Opens Document as the signed-in user; where the desktop's shell cannot be asked, opens it
// directly. Failures are not reported: what is opened is a convenience.
void OpenAsSignedInUser(const std::u16string& Document);

}  // namespace vx
