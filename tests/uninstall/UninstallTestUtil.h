// Shared helpers of the uninstaller's tests: registry access, and a snapshot of everything
// an installation touches (files below given folders, the keys the setup writes).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../engine/EngineTestUtil.h"
#include "engine/LaSystemIntegration.h"
#include "rtl/SysUtils.h"
#include "win/WinHandle.h"
#include "win/WinRegistry.h"
#include "win/WinString.h"

namespace vx::test {

using L = std::vector<std::u16string>;

inline std::string FileBytes(const std::filesystem::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// One line per directory, file (with its bytes) and registry value below what is given,
// sorted: two snapshots are equal exactly when nothing there changed.
class TSnapshot {
 public:
  void AddTree(const std::u16string& Dir) {
    const std::filesystem::path root(Dir);
    if (!std::filesystem::exists(root)) {
      Lines.push_back(u"missing " + Dir);
      return;
    }
    if (!std::filesystem::is_directory(root)) {
      Lines.push_back(u"file " + Dir + u" = " + FromUtf8(Content(FileBytes(root))));
      return;
    }
    Lines.push_back(u"dir " + Dir);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      const std::u16string path = entry.path().u16string();
      if (entry.is_directory()) {
        Lines.push_back(u"dir " + path);
      } else {
        Lines.push_back(u"file " + path + u" = " + FromUtf8(Content(FileBytes(entry.path()))));
      }
    }
  }
  // Key with all its values and subkeys, or a note that it is missing.
  void AddKey(HKEY Root, const std::u16string& RootName, const std::u16string& Key) {
    TRegKey key;
    if (RegOpenKeyExW(Root, AsWide(Key), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) {
      Lines.push_back(u"no key " + RootName + u"\\" + Key);
      return;
    }
    Lines.push_back(u"key " + RootName + u"\\" + Key);
    for (DWORD i = 0;; ++i) {
      wchar_t name[512];
      DWORD nameLength = 512;
      BYTE data[4096];
      DWORD size = sizeof data, type = 0;
      if (RegEnumValueW(key.Get(), i, name, &nameLength, nullptr, &type, data, &size) !=
          ERROR_SUCCESS)
        break;
      std::u16string text;
      if (type == REG_SZ || type == REG_EXPAND_SZ)
        text = std::u16string(reinterpret_cast<const char16_t*>(data), size / 2);
      else
        text = u"<type " + IntToStr(type) + u">";
      while (!text.empty() && text.back() == 0) text.pop_back();
      Lines.push_back(u"value " + RootName + u"\\" + Key + u" [" + FromWide(name, nameLength) +
                      u"] = " + text);
    }
    std::vector<std::u16string> subKeys;
    for (DWORD i = 0;; ++i) {
      wchar_t name[512];
      DWORD nameLength = 512;
      if (RegEnumKeyExW(key.Get(), i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS)
        break;
      subKeys.push_back(FromWide(name, nameLength));
    }
    key.Close();
    for (const std::u16string& sub : subKeys) AddKey(Root, RootName, Key + u"\\" + sub);
  }
  // One value of a key that is not the setup's own.
  void AddValue(HKEY Root, const std::u16string& RootName, const std::u16string& Key,
                const std::u16string& Name) {
    Lines.push_back(u"value " + RootName + u"\\" + Key + u" [" + Name + u"] = " +
                    ReadValue(Root, Key, Name));
  }
  // Everything the setup writes in the registry, whichever installation wrote it.
  void AddSetupKeys() {
    AddKey(HKEY_LOCAL_MACHINE, u"HKLM", u"Software\\Vexilon");
    for (int i = 0; i < TLaFileAssociations::Count; ++i) {
      AddKey(HKEY_CLASSES_ROOT, u"HKCR", TLaFileAssociations::Items(i).Extension);
      AddKey(HKEY_CLASSES_ROOT, u"HKCR", TLaFileAssociations::FileClass(i));
    }
    for (const char16_t* name : {kVclHelpFile, kVclContentsFile})
      AddValue(HKEY_LOCAL_MACHINE, u"HKLM", kWinHelpKey, name);
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // Every uninstall entry named after the product.
    TRegKey root;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, AsWide(std::u16string(kUninstallRoot).substr(1)), 0,
                      KEY_READ, root.Receive()) == ERROR_SUCCESS) {
      for (DWORD i = 0;; ++i) {
        wchar_t name[512];
        DWORD nameLength = 512;
        if (RegEnumKeyExW(root.Get(), i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
          break;
        const std::u16string sub = FromWide(name, nameLength);
        if (sub.rfind(u"Vexilon", 0) == 0)
          AddKey(HKEY_LOCAL_MACHINE, u"HKLM",
                 std::u16string(kUninstallRoot).substr(1) + u"\\" + sub);
      }
    }
    for (const TLaIdeVersion& ide : kIdeVersions) {
      AddKey(HKEY_LOCAL_MACHINE, u"HKLM", ide.Key);
      AddKey(HKEY_CURRENT_USER, u"HKCU", ide.Key);
    }
  }
  L Sorted() const {
    L lines = Lines;
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  L Lines;

 private:
  // Small files as their bytes, large ones (programs) as size and hash.
  static std::string Content(const std::string& Bytes) {
    if (Bytes.size() <= 256) return Escape(Bytes);
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : Bytes) hash = (hash ^ c) * 1099511628211ull;
    return std::to_string(Bytes.size()) + " bytes, FNV-1a " + std::to_string(hash);
  }
  static std::string Escape(const std::string& Bytes) {
    std::string out;
    for (unsigned char c : Bytes) {
      if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
      } else {
        char hex[8];
        snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
      }
    }
    return out;
  }
};

// The lines of one snapshot that the other lacks, both ways, for a readable failure.
inline std::string Difference(const L& Before, const L& After) {
  std::string text;
  for (const auto& line : Before)
    if (!std::binary_search(After.begin(), After.end(), line)) text += "  - " + ToUtf8(line) + "\n";
  for (const auto& line : After)
    if (!std::binary_search(Before.begin(), Before.end(), line))
      text += "  + " + ToUtf8(line) + "\n";
  return text;
}

}  // namespace vx::test
