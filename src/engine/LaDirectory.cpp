#include "engine/LaDirectory.h"

#include "rtl/SysUtils.h"

namespace vx {

TLaDirectory::TLaDirectory(std::u16string_view Path) {
  if (!Path.empty() && Path.back() == u'\\') Path.remove_suffix(1);
  Path_.assign(Path);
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
  if (!Other.empty() && Other.back() == u'\\') Other.remove_suffix(1);
  return Other.size() == Folded_.size() && StartsAsFolded(Other);
}

bool TLaDirectory::Holds(std::u16string_view Other) const {
  const size_t n = Folded_.size();
  return n > 0 && Other.size() > n + 1 && Other[n] == u'\\' && StartsAsFolded(Other);
}

bool IsBelowDirectory(std::u16string_view Path, std::u16string_view Root) {
  return TLaDirectory(Root).Holds(Path);
}

}  // namespace vx
