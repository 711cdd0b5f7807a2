// File operations of TLaTextFile that need the platform: a reader that lets others rewrite
// or replace the file, a unique temporary file beside the target, and the atomic replace.
// Sibling implementations: LaTextFileWin.cpp (Windows API), LaTextFilePosix.cpp.
#pragma once

#include <memory>
#include <string>

#include "rtl/Streams.h"

namespace vx::textfile {

// A file stream whose Commit flushes the data to the disk and reports any failure of that
// (a full disk shows only then); the destructor closes without reporting.
class TCommitStream : public TStream {
 public:
  virtual void Commit() = 0;
};

// Opens FileName for reading without denying anyone access, not even replacing the file.
// Raises EFOpenError 'Cannot open file "<name>". <reason>'.
std::unique_ptr<TStream> OpenShared(const std::u16string& FileName);

// Creates a new empty file with a unique name in Directory (the user's temporary folder
// when empty), named with Prefix, and opens it for writing. Raises EFCreateError.
std::unique_ptr<TCommitStream> CreateTempFile(const std::u16string& Directory,
                                              const std::u16string& Prefix,
                                              std::u16string& FileName);

// Replaces Target by Source in one atomic step (Source is gone afterwards). False with the
// system's error code when that failed; Target is then untouched.
bool ReplaceFileAtomically(const std::u16string& Source, const std::u16string& Target,
                 unsigned long& Error);

void DeleteFileQuietly(const std::u16string& FileName);

// The directory part of FileName without a trailing separator; empty when it has none.
std::u16string DirectoryOf(const std::u16string& FileName);

}  // namespace vx::textfile
