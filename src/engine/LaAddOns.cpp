#include "engine/LaAddOns.h"

#include <windows.h>

#include <vector>

#include "res/LaStrings.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "win/WinString.h"

namespace vx {

namespace {

// A name with a drive or starting at a root is taken as it is.
bool IsRelativeName(const std::u16string& Name) {
  if (!Name.empty() && (Name[0] == u'\\' || Name[0] == u'/')) return false;
  return !(Name.size() >= 2 && Name[1] == u':');
}

bool FileExists(const std::u16string& Name) {
  const DWORD attributes = GetFileAttributesW(AsWide(Name));
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::u16string ExecutableName() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
    if (length == 0) return std::u16string();
    // A full buffer may hold a cut name (Windows 2000/XP leave it unterminated then).
    if (length < size) return FromWide(buffer.data(), length);
    if (buffer.size() >= 32768) return std::u16string();
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

bool TAddOn::Exists() const {
  return FileExists(GetFullName());
}

std::u16string TAddOn::GetFullName() const {
  std::u16string name = GetFileName();
  if (!IsRelativeName(name)) return name;
  const TAddOns& owner = Owner_ ? *Owner_ : AddOns();
  return owner.GetDirectory() + u'\\' + name;
}

bool TDllAddOn::Exists() const {
  return TAddOn::Exists() && DllSearchFinds(GetFileName());
}

bool TDllAddOn::DllSearchFinds(const std::u16string& FileName) {
  if (FileName.empty()) return true;
  // The loader appends ".dll" to a name without an extension, and so does the search here.
  std::vector<wchar_t> found(MAX_PATH);
  return SearchPathW(nullptr, AsWide(FileName), L".dll", static_cast<DWORD>(found.size()),
                     found.data(), nullptr) != 0;
}

std::u16string TSSLAddOn::GetName() const {
  return Format(LoadResString(res::SAddOnLibrary), {u"SSL"});
}

int TAddOns::Add(std::unique_ptr<TAddOn> AddOn) {
  if (!AddOn) throw EInvalidOperation(u"TAddOns.Add: the add-on is nil");
  TAddOn* addOn = AddOn.get();
  const int index = List_.Add(std::move(AddOn));
  addOn->Owner_ = this;
  return index;
}

std::u16string TAddOns::GetDirectory() const {
  if (!Directory.empty()) return Directory;
  const std::u16string exe = ExecutableName();
  const size_t slash = exe.find_last_of(u'\\');
  return slash == std::u16string::npos ? std::u16string() : exe.substr(0, slash);
}

bool TAddOns::InstallAll() {
  bool result = true;
  for (int i = 0; i < Count(); ++i) {
    TAddOn* addOn = Items(i);
    // Every add-on that needs it gets its turn, also after one has failed.
    if (addOn->NeedsInstall()) result = addOn->Install() && result;
  }
  return result;
}

TAddOns& AddOns() {
  static TAddOns* const instance = [] {
    static TAddOns list;
    list.Add(std::make_unique<TSSLAddOn>());
    return &list;
  }();
  return *instance;
}

}  // namespace vx
