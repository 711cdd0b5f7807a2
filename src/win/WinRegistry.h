// TRegistry: one open registry key at a time below a root, with the path rules the
// installer records in its uninstall log.
//
// Paths: a key starting with a backslash is absolute (from RootKey); any other key is
// relative to the open key, or to RootKey when none is open. CurrentPath is the open key's
// path below the root without a leading backslash: opening a relative key appends it to
// CurrentPath, opening an absolute one replaces it.
//
// Reads of a value that does not exist: ReadString answers "" (callers treat a missing
// string as empty), ReadInteger and ReadBool raise. Any other failed read raises
// "Failed to get data for '%s'". A value of another type raises
// ERegistryException "Invalid data type for '%s'". Without an open key, values are missing
// and writes raise.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

#include "rtl/Exception.h"
#include "win/WinHandle.h"

namespace vx {

class TStringList;

// Registry keys opened or created by RegOpenKeyExW/RegCreateKeyExW; never a predefined root.
struct TRegKeyTraits {
  using Handle = HKEY;
  static Handle Null() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { RegCloseKey(h); }
};
using TRegKey = TScopedHandle<TRegKeyTraits>;

// A failed registry operation; ErrorCode is the Win32 error code (0 for a wrong data type).
class ERegistryException : public Exception {
 public:
  ERegistryException(std::u16string message, unsigned long errorCode = 0)
      : Exception(std::move(message)), ErrorCode(errorCode) {}
  unsigned long ErrorCode;
};

// The standard name of a predefined root ("HKEY_LOCAL_MACHINE" ...), or "" for any other key.
std::u16string RootKeyName(HKEY Key);

class TRegistry {
 public:
  TRegistry() = default;
  explicit TRegistry(REGSAM Access) : Access_(Access) {}
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey() const { return RootKey_; }
  // Closes the open key when the root changes.
  void SetRootKey(HKEY Value);
  // Rights asked for by OpenKey and CreateKey; the KEY_WOW64_* bits also choose the view
  // for every other operation.
  REGSAM Access() const { return Access_; }
  void SetAccess(REGSAM Value) { Access_ = Value; }

  // The open key, or nullptr.
  HKEY CurrentKey() const { return CurrentKey_.Get(); }
  const std::u16string& CurrentPath() const { return CurrentPath_; }

  // Opens Key with Access, creating missing levels when CanCreate; on success it becomes
  // the open key. False when it cannot be opened (or created); the open key is kept then.
  bool OpenKey(const std::u16string& Key, bool CanCreate);
  // Opens an existing Key for reading only (KEY_READ, else narrower query rights); Access
  // is left as it is.
  bool OpenKeyReadOnly(const std::u16string& Key);
  // Creates Key (with every missing level) without opening it; raises ERegistryException
  // "Failed to create key %s" when that fails. Always true otherwise.
  bool CreateKey(const std::u16string& Key);
  void CloseKey();

  // True when Key exists. A key that exists but denies us reading counts as existing.
  bool KeyExists(const std::u16string& Key) const;
  // Deletes Key with all its subkeys; false when it is missing or cannot be deleted
  // entirely (whatever could be deleted is gone then). An empty Key is refused (false).
  bool DeleteKey(const std::u16string& Key);
  // True when the open key has at least one subkey.
  bool HasSubKeys() const;
  // Replace the content of Strings with the names of the open key's subkeys or values, in
  // the registry's order. Without an open key the list ends up empty.
  void GetKeyNames(TStringList& Strings) const;
  void GetValueNames(TStringList& Strings) const;

  // Value names are those of the open key; "" is the key's default value.
  bool ValueExists(const std::u16string& Name) const;
  bool DeleteValue(const std::u16string& Name);
  // REG_SZ or REG_EXPAND_SZ (not expanded), cut at the first terminator.
  std::u16string ReadString(const std::u16string& Name) const;
  void WriteString(const std::u16string& Name, const std::u16string& Value);
  void WriteExpandString(const std::u16string& Name, const std::u16string& Value);
  // REG_DWORD; a missing value raises "Failed to get data for '%s'".
  int32_t ReadInteger(const std::u16string& Name) const;
  void WriteInteger(const std::u16string& Name, int32_t Value);
  // A REG_DWORD that is true when not zero; written as 0 or 1.
  bool ReadBool(const std::u16string& Name) const;
  void WriteBool(const std::u16string& Name, bool Value);
  // REG_BINARY bytes; a missing value raises "Failed to get data for '%s'".
  std::string ReadBinary(const std::u16string& Name) const;

 private:
  // The key a relative or an absolute path starts from.
  HKEY BaseKey(bool Relative) const;
  void ChangeKey(TRegKey Key, const std::u16string& Path, bool Relative);
  bool OpenWith(const std::u16string& Key, REGSAM Access, bool CanCreate);
  void WriteData(const std::u16string& Name, DWORD Type, const void* Data, DWORD Size);
  DWORD ReadDword(const std::u16string& Name) const;

  HKEY RootKey_ = HKEY_CURRENT_USER;
  REGSAM Access_ = KEY_ALL_ACCESS;
  TRegKey CurrentKey_;
  std::u16string CurrentPath_;
};

}  // namespace vx
