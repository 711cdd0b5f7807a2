// TLaDirectory: a directory in the one form the engine compares paths with, made once where
// the path enters (an extraction's target, the uninstall log's folder) instead of on every
// comparison: without its trailing backslash, and case-folded beside it as AnsiSameText
// compares. A file or level below it is then told apart by one pass over the directory's
// length, and its part below the directory is a view into the path itself.
#pragma once

#include <string>
#include <string_view>

namespace vx {

class TLaDirectory {
 public:
  TLaDirectory() = default;
  // Path as given, but for one trailing backslash ("C:\" is "C:", as the levels below it
  // are "C:\a", "C:\a\b").
  explicit TLaDirectory(std::u16string_view Path);

  const std::u16string& Path() const { return Path_; }
  bool Empty() const { return Path_.empty(); }

  // Other (with or without a trailing backslash) names this directory, in any case.
  bool IsSame(std::u16string_view Other) const;
  // Other lies strictly below this directory, in any case. An empty directory holds nothing.
  bool Holds(std::u16string_view Other) const;
  // The part of Other below this directory ("a\b.txt" of "C:\T\a\b.txt" below "C:\T"),
  // a view into Other; call it only where Holds(Other).
  std::u16string_view Below(std::u16string_view Other) const {
    return Other.substr(Path_.size() + 1);
  }

 private:
  // Other's first Folded_.size() characters fold to Folded_.
  bool StartsAsFolded(std::u16string_view Other) const;

  std::u16string Path_;
  std::u16string Folded_;
};

// True when Path lies strictly below the directory Root (without regard to case); for a
// root compared once. Many paths against one root: a TLaDirectory of it.
bool IsBelowDirectory(std::u16string_view Path, std::u16string_view Root);

}  // namespace vx
