// The vxzip command line over TLaZipReader, for release engineers who check payload archives:
//   vxzip list ARCHIVE
//   vxzip test [-p PASSWORD] ARCHIVE
//   vxzip extract [-p PASSWORD] ARCHIVE DIR
// list prints one line per central-directory entry: uncompressed size, compressed size,
// method number and the name as stored, tab-separated, in UTF-8. Returns the exit code: 0
// success, 1 failure (message on Err), 2 misuse.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vx {

int RunVxZip(const std::vector<std::u16string>& Args, std::ostream& Out, std::ostream& Err);

}  // namespace vx
