#include "win/WinRegistry.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/StringList.h"
#include "win/WinString.h"

namespace vx {

namespace {

bool IsRelative(const std::u16string& Key) {
  return Key.empty() || Key[0] != u'\\';
}

std::u16string SubKeyOf(const std::u16string& Key) {
  return IsRelative(Key) ? Key : Key.substr(1);
}

REGSAM ViewOf(REGSAM Access) {
  return Access & KEY_WOW64_RES;
}

[[noreturn]] void RaiseError(int Id, const std::u16string& Subject, unsigned long Error) {
  throw ERegistryException(Format(LoadResString(Id), {Subject}), Error);
}

// Names of the subkeys (or values) of Key in the registry's order.
LONG EnumNames(HKEY Key, bool Values, std::vector<std::u16string>& Names) {
  DWORD maxSubKey = 0, maxValue = 0;
  LONG rc = RegQueryInfoKeyW(Key, nullptr, nullptr, nullptr, nullptr, &maxSubKey, nullptr, nullptr,
                             &maxValue, nullptr, nullptr, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<wchar_t> buffer((Values ? maxValue : maxSubKey) + 1);
  for (DWORD index = 0;;) {
    DWORD length = static_cast<DWORD>(buffer.size());
    rc =
        Values
            ? RegEnumValueW(Key, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr)
            : RegEnumKeyExW(Key, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
    if (rc == ERROR_MORE_DATA) {
      // A longer name appeared since the query; registry names stay below 32K characters.
      if (buffer.size() >= 32768) return rc;
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (rc != ERROR_SUCCESS) return rc;
    Names.push_back(FromWide(buffer.data(), length));
    ++index;
  }
}

using TRegDeleteKeyExW = LONG(WINAPI*)(HKEY, LPCWSTR, REGSAM, DWORD);

// RegDeleteKeyExW exists from 64-bit XP on; before it there is only one view to delete from.
LONG DeleteOneKey(HKEY Parent, const std::u16string& SubKey, REGSAM View) {
  if (View != 0) {
    static const TRegDeleteKeyExW deleteKeyEx = [] {
      HMODULE advapi = GetModuleHandleW(L"advapi32.dll");
      FARPROC p = advapi ? GetProcAddress(advapi, "RegDeleteKeyExW") : nullptr;
      // GetProcAddress hands out every export under one generic type.
      return reinterpret_cast<TRegDeleteKeyExW>(reinterpret_cast<void*>(p));
    }();
    if (deleteKeyEx) return deleteKeyEx(Parent, AsWide(SubKey), View, 0);
  }
  return RegDeleteKeyW(Parent, AsWide(SubKey));
}

// RegDeleteKeyW refuses keys with subkeys, and SHDeleteKeyW knows no 64-bit view: walk the
// tree ourselves, deepest first.
bool DeleteTree(HKEY Parent, const std::u16string& SubKey, REGSAM View) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(Parent, AsWide(SubKey), 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | View,
                    &handle) != ERROR_SUCCESS)
    return false;
  TRegKey key(handle);
  std::vector<std::u16string> children;
  if (EnumNames(key.Get(), false, children) != ERROR_SUCCESS) return false;
  bool ok = true;
  for (const std::u16string& child : children) ok = DeleteTree(key.Get(), child, View) && ok;
  key.Close();
  return ok && DeleteOneKey(Parent, SubKey, View) == ERROR_SUCCESS;
}

}  // namespace

std::u16string RootKeyName(HKEY Key) {
  struct TRoot {
    HKEY Key;
    const char16_t* Name;
  };
  static const TRoot kRoots[] = {
      {HKEY_CLASSES_ROOT, u"HKEY_CLASSES_ROOT"},
      {HKEY_CURRENT_USER, u"HKEY_CURRENT_USER"},
      {HKEY_LOCAL_MACHINE, u"HKEY_LOCAL_MACHINE"},
      {HKEY_USERS, u"HKEY_USERS"},
      {HKEY_PERFORMANCE_DATA, u"HKEY_PERFORMANCE_DATA"},
      {HKEY_CURRENT_CONFIG, u"HKEY_CURRENT_CONFIG"},
      {HKEY_DYN_DATA, u"HKEY_DYN_DATA"},
  };
  for (const TRoot& root : kRoots)
    if (root.Key == Key) return root.Name;
  return std::u16string();
}

void TRegistry::SetRootKey(HKEY Value) {
  if (Value == RootKey_) return;
  RootKey_ = Value;
  CloseKey();
}

HKEY TRegistry::BaseKey(bool Relative) const {
  return Relative && CurrentKey_ ? CurrentKey_.Get() : RootKey_;
}

void TRegistry::ChangeKey(TRegKey Key, const std::u16string& Path, bool Relative) {
  std::u16string path = Path;
  if (Relative && CurrentKey_ && !CurrentPath_.empty())
    path = Path.empty() ? CurrentPath_ : CurrentPath_ + u'\\' + Path;
  CurrentKey_ = std::move(Key);
  CurrentPath_ = std::move(path);
}

bool TRegistry::OpenWith(const std::u16string& Key, REGSAM Access, bool CanCreate) {
  const bool relative = IsRelative(Key);
  const std::u16string subKey = SubKeyOf(Key);
  HKEY handle = nullptr;
  LONG rc;
  if (!CanCreate || subKey.empty())
    rc = RegOpenKeyExW(BaseKey(relative), AsWide(subKey), 0, Access, &handle);
  else
    rc = RegCreateKeyExW(BaseKey(relative), AsWide(subKey), 0, nullptr, REG_OPTION_NON_VOLATILE,
                         Access, nullptr, &handle, nullptr);
  if (rc != ERROR_SUCCESS) return false;
  ChangeKey(TRegKey(handle), subKey, relative);
  return true;
}

bool TRegistry::OpenKey(const std::u16string& Key, bool CanCreate) {
  return OpenWith(Key, Access_, CanCreate);
}

bool TRegistry::OpenKeyReadOnly(const std::u16string& Key) {
  // Some keys grant querying but not the full read right; try the narrower rights in turn.
  const REGSAM view = ViewOf(Access_);
  return OpenWith(Key, KEY_READ | view, false) ||
         OpenWith(Key, STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | view,
                  false) ||
         OpenWith(Key, KEY_QUERY_VALUE | view, false);
}

bool TRegistry::CreateKey(const std::u16string& Key) {
  const bool relative = IsRelative(Key);
  HKEY handle = nullptr;
  const LONG rc = RegCreateKeyExW(BaseKey(relative), AsWide(SubKeyOf(Key)), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, Access_, nullptr, &handle, nullptr);
  if (rc != ERROR_SUCCESS) RaiseError(res::SRegCreateFailed, Key, static_cast<unsigned long>(rc));
  TRegKey created(handle);
  return true;
}

void TRegistry::CloseKey() {
  CurrentKey_.Close();
  CurrentPath_.clear();
}

bool TRegistry::KeyExists(const std::u16string& Key) const {
  HKEY handle = nullptr;
  const LONG rc = RegOpenKeyExW(BaseKey(IsRelative(Key)), AsWide(SubKeyOf(Key)), 0,
                                KEY_QUERY_VALUE | ViewOf(Access_), &handle);
  TRegKey key(rc == ERROR_SUCCESS ? handle : nullptr);
  // Only an existing key can refuse access.
  return rc == ERROR_SUCCESS || rc == ERROR_ACCESS_DENIED;
}

bool TRegistry::DeleteKey(const std::u16string& Key) {
  const std::u16string subKey = SubKeyOf(Key);
  // An empty name would mean the base key itself, that is everything below the open key.
  if (subKey.empty()) return false;
  return DeleteTree(BaseKey(IsRelative(Key)), subKey, ViewOf(Access_));
}

bool TRegistry::HasSubKeys() const {
  if (!CurrentKey_) return false;
  DWORD subKeys = 0;
  return RegQueryInfoKeyW(CurrentKey_.Get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
         subKeys > 0;
}

void TRegistry::GetKeyNames(TStringList& Strings) const {
  Strings.Clear();
  if (!CurrentKey_) return;
  std::vector<std::u16string> names;
  const LONG rc = EnumNames(CurrentKey_.Get(), false, names);
  if (rc != ERROR_SUCCESS)
    RaiseError(res::SRegListFailed, CurrentPath_, static_cast<unsigned long>(rc));
  for (std::u16string& name : names) Strings.Add(std::move(name));
}

void TRegistry::GetValueNames(TStringList& Strings) const {
  Strings.Clear();
  if (!CurrentKey_) return;
  std::vector<std::u16string> names;
  const LONG rc = EnumNames(CurrentKey_.Get(), true, names);
  if (rc != ERROR_SUCCESS)
    RaiseError(res::SRegListFailed, CurrentPath_, static_cast<unsigned long>(rc));
  for (std::u16string& name : names) Strings.Add(std::move(name));
}

bool TRegistry::ValueExists(const std::u16string& Name) const {
  return CurrentKey_ && RegQueryValueExW(CurrentKey_.Get(), AsWide(Name), nullptr, nullptr, nullptr,
                                         nullptr) == ERROR_SUCCESS;
}

bool TRegistry::DeleteValue(const std::u16string& Name) {
  return CurrentKey_ && RegDeleteValueW(CurrentKey_.Get(), AsWide(Name)) == ERROR_SUCCESS;
}

std::u16string TRegistry::ReadString(const std::u16string& Name) const {
  if (!CurrentKey_) return std::u16string();
  for (;;) {
    DWORD type = 0, size = 0;
    LONG rc = RegQueryValueExW(CurrentKey_.Get(), AsWide(Name), nullptr, &type, nullptr, &size);
    if (rc == ERROR_FILE_NOT_FOUND) return std::u16string();
    if (rc != ERROR_SUCCESS)
      RaiseError(res::SRegGetDataFailed, Name, static_cast<unsigned long>(rc));
    if (type != REG_SZ && type != REG_EXPAND_SZ) RaiseError(res::SInvalidRegType, Name, 0);
    // The data need not end with a terminator, nor have an even size: read into a buffer
    // with room for one more character and use only the bytes the registry filled.
    std::vector<char16_t> buffer(size / sizeof(char16_t) + 1, u'\0');
    DWORD filled = static_cast<DWORD>(buffer.size() * sizeof(char16_t));
    rc = RegQueryValueExW(CurrentKey_.Get(), AsWide(Name), nullptr, &type,
                          reinterpret_cast<BYTE*>(buffer.data()), &filled);
    if (rc == ERROR_MORE_DATA) continue;  // it grew in between
    if (rc == ERROR_FILE_NOT_FOUND) return std::u16string();
    if (rc != ERROR_SUCCESS)
      RaiseError(res::SRegGetDataFailed, Name, static_cast<unsigned long>(rc));
    if (type != REG_SZ && type != REG_EXPAND_SZ) continue;  // changed in between: look again
    std::u16string result(buffer.data(), filled / sizeof(char16_t));
    const size_t end = result.find(u'\0');
    if (end != std::u16string::npos) result.resize(end);
    return result;
  }
}

DWORD TRegistry::ReadDword(const std::u16string& Name) const {
  if (!CurrentKey_) RaiseError(res::SRegGetDataFailed, Name, ERROR_INVALID_HANDLE);
  DWORD type = 0, value = 0, size = sizeof(value);
  const LONG rc = RegQueryValueExW(CurrentKey_.Get(), AsWide(Name), nullptr, &type,
                                   reinterpret_cast<BYTE*>(&value), &size);
  if (rc == ERROR_MORE_DATA) RaiseError(res::SInvalidRegType, Name, 0);
  if (rc != ERROR_SUCCESS) RaiseError(res::SRegGetDataFailed, Name, static_cast<unsigned long>(rc));
  if (type != REG_DWORD || size != sizeof(value)) RaiseError(res::SInvalidRegType, Name, 0);
  return value;
}

int32_t TRegistry::ReadInteger(const std::u16string& Name) const {
  return static_cast<int32_t>(ReadDword(Name));
}

bool TRegistry::ReadBool(const std::u16string& Name) const {
  return ReadDword(Name) != 0;
}

std::string TRegistry::ReadBinary(const std::u16string& Name) const {
  if (!CurrentKey_) RaiseError(res::SRegGetDataFailed, Name, ERROR_INVALID_HANDLE);
  DWORD type = 0, size = 0;
  LONG rc = RegQueryValueExW(CurrentKey_.Get(), AsWide(Name), nullptr, &type, nullptr, &size);
  if (rc != ERROR_SUCCESS) RaiseError(res::SRegGetDataFailed, Name, static_cast<unsigned long>(rc));
  if (type != REG_BINARY) RaiseError(res::SInvalidRegType, Name, 0);
  std::string data(size, '\0');
  rc = RegQueryValueExW(CurrentKey_.Get(), AsWide(Name), nullptr, &type,
                        reinterpret_cast<BYTE*>(data.data()), &size);
  if (rc != ERROR_SUCCESS) RaiseError(res::SRegGetDataFailed, Name, static_cast<unsigned long>(rc));
  if (type != REG_BINARY) RaiseError(res::SInvalidRegType, Name, 0);
  data.resize(std::min<size_t>(size, data.size()));
  return data;
}

void TRegistry::WriteData(const std::u16string& Name, DWORD Type, const void* Data, DWORD Size) {
  if (!CurrentKey_) RaiseError(res::SRegSetDataFailed, Name, ERROR_INVALID_HANDLE);
  const LONG rc = RegSetValueExW(CurrentKey_.Get(), AsWide(Name), 0, Type,
                                 static_cast<const BYTE*>(Data), Size);
  if (rc != ERROR_SUCCESS) RaiseError(res::SRegSetDataFailed, Name, static_cast<unsigned long>(rc));
}

namespace {
// Byte size of a string with its terminator, as the registry stores it.
DWORD StringDataSize(const std::u16string& Name, const std::u16string& Value) {
  if (Value.size() >= std::numeric_limits<DWORD>::max() / sizeof(char16_t))
    RaiseError(res::SRegSetDataFailed, Name, ERROR_INVALID_PARAMETER);
  return static_cast<DWORD>((Value.size() + 1) * sizeof(char16_t));
}
}  // namespace

void TRegistry::WriteString(const std::u16string& Name, const std::u16string& Value) {
  WriteData(Name, REG_SZ, Value.c_str(), StringDataSize(Name, Value));
}

void TRegistry::WriteExpandString(const std::u16string& Name, const std::u16string& Value) {
  WriteData(Name, REG_EXPAND_SZ, Value.c_str(), StringDataSize(Name, Value));
}

void TRegistry::WriteInteger(const std::u16string& Name, int32_t Value) {
  const DWORD data = static_cast<DWORD>(Value);
  WriteData(Name, REG_DWORD, &data, sizeof(data));
}

void TRegistry::WriteBool(const std::u16string& Name, bool Value) {
  WriteInteger(Name, Value ? 1 : 0);
}

}  // namespace vx
