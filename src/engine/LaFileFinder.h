// TLaFileFinder: lists the files (and on request the directories) matching a mask in a
// directory, optionally through its subdirectories. Hidden and system entries are never
// listed or walked into.
//
// The search works by making each directory the process's current directory (the mask is
// matched there), so it must not run while another thread relies on the current
// directory. The caller's current directory is restored afterwards, also on an error.
#pragma once

#include <cstdint>
#include <string>

#include "rtl/Classes.h"
#include "rtl/StringList.h"

namespace vx {

class TLaFileFinder : public TObject {
 public:
  // Kinds bits.
  static constexpr uint8_t fkFiles = 1;
  static constexpr uint8_t fkDirectories = 2;
  // Options bits.
  static constexpr uint8_t foNoPath = 1;       // names without the directory prefix
  static constexpr uint8_t foNoExtension = 2;  // names without their extension
  static constexpr uint8_t foRecursive = 4;    // walk the subdirectories too

  std::u16string ClassName() const override { return u"TLaFileFinder"; }

  // Where to search; empty, or a directory that cannot be entered, finds nothing.
  std::u16string Directory;
  uint8_t Kinds = fkFiles;
  uint8_t Options = 0;
  std::u16string Mask = u"*.*";

  // The results; Search appends to them.
  TStringList& Files() { return Files_; }
  const TStringList& Files() const { return Files_; }

  // Appends the matches: those of a directory first, then those of each of its
  // subdirectories depth-first, each level in the order the file system enumerates it. The
  // first subdirectory that cannot be entered ends the walk of its level.
  void Search();
  int Count() const { return Files_.Count(); }
  const std::u16string& Items(int Index) const { return Files_.Strings(Index); }

 private:
  void SearchCurrentDirectory();

  TStringList Files_;
};

}  // namespace vx
