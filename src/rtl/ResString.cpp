#include "rtl/ResString.h"

#include <algorithm>

#include "rtl/Exception.h"
#include "rtl/Format.h"

namespace vx {

namespace {

// The loader of the current resource module; process-wide like the module itself.
TResStringLoader& CurrentLoader() {
  static TResStringLoader loader;
  return loader;
}

const TBuiltinString* FindBuiltin(int id) {
  const TBuiltinString* end = kBuiltinStrings + kBuiltinStringCount;
  const TBuiltinString* it =
      std::find_if(kBuiltinStrings, end, [id](const TBuiltinString& s) { return s.Id == id; });
  return it == end ? nullptr : it;
}

}  // namespace

TResStringLoader SetResStringLoader(TResStringLoader loader) {
  std::swap(CurrentLoader(), loader);
  return loader;
}

std::u16string LoadResString(int id) {
  std::u16string text;
  if (const TResStringLoader& loader = CurrentLoader(); loader && loader(id, text)) return text;
  if (const TBuiltinString* builtin = FindBuiltin(id)) return builtin->Text;
  throw EResNotFound(Format(u"Resource string %d not found", {id}));
}

std::u16string BuiltinResString(int id) {
  const TBuiltinString* builtin = FindBuiltin(id);
  return builtin ? builtin->Text : std::u16string();
}

}  // namespace vx
