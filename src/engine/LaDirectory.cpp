#include "engine/LaDirectory.h"

#include "rtl/SysUtils.h"

namespace vx {

namespace {

std::u16string_view WithoutTrailingBackslash(std::u16string_view Path) {
  if (!Path.empty() && Path.back() == u'\\') Path.remove_suffix(1);
  return Path;
}

// Path goes on past a directory of Length characters with a separator and a name: the shape
// of a path below it, before the characters are compared.
bool GoesOnBelow(std::u16string_view Path, size_t Length) {
  return Length > 0 && Path.size() > Length + 1 && Path[Length] == u'\\';
}

}  // namespace

TLaDirectory::TLaDirectory(std::u16string_view Path) : Path_(WithoutTrailingBackslash(Path)) {
  Folded_.resize(Path_.size());
  for (size_t i = 0; i < Path_.size(); ++i) Folded_[i] = FoldCase(Path_[i]);
}

bool TLaDirectory::StartsAsFolded(std::u16string_view Other) const {
  if (Other.size() < Folded_.size()) return false;
  for (size_t i = 0; i < Folded_.size(); ++i)
    if (Other[i] != Path_[i] && FoldCase(Other[i]) != Folded_[i]) return false;
  return true;
}

bool TLaDirectory::IsSame(std::u16string_view Other) const {
  Other = WithoutTrailingBackslash(Other);
  return Other.size() == Folded_.size() && StartsAsFolded(Other);
}

bool TLaDirectory::Holds(std::u16string_view Other) const {
  return GoesOnBelow(Other, Folded_.size()) && StartsAsFolded(Other);
}

bool IsBelowDirectory(std::u16string_view Path, std::u16string_view Root) {
  // Compared once: the root is not copied or folded ahead.
  Root = WithoutTrailingBackslash(Root);
  return GoesOnBelow(Path, Root.size()) && AnsiSameText(Path.substr(0, Root.size()), Root);
}

}  // namespace vx
