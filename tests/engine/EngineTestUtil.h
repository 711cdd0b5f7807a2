// Scratch directories and files for the engine tests, on the real (Wine) file system.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/WinHandle.h"
#include "win/WinString.h"

namespace vx::test {

inline std::u16string CurrentDir() {
  wchar_t buffer[MAX_PATH * 2];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH * 2, buffer);
  return FromWide(buffer, length);
}

// Deletes Path with everything below it, whatever the attributes.
inline void RemoveTree(const std::u16string& Path) {
  WIN32_FIND_DATAW data;
  TFindHandle find(FindFirstFileW(AsWide(Path + u"\\*"), &data));
  if (find) {
    do {
      const std::u16string name = FromWide(data.cFileName);
      if (name == u"." || name == u"..") continue;
      const std::u16string full = Path + u'\\' + name;
      SetFileAttributesW(AsWide(full), FILE_ATTRIBUTE_NORMAL);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(full);
      else
        DeleteFileW(AsWide(full));
    } while (FindNextFileW(find.Get(), &data));
  }
  find.Close();
  RemoveDirectoryW(AsWide(Path));
}

// A fresh directory below the temporary directory, removed with its content at the end.
class TTempDir {
 public:
  explicit TTempDir(const std::u16string& Name) {
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    Path_ = FromWide(temp, length) + u"vx-engine-" + Name;
    RemoveTree(Path_);
    EXPECT_TRUE(CreateDirectoryW(AsWide(Path_), nullptr)) << GetLastError();
  }
  ~TTempDir() { RemoveTree(Path_); }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::u16string& Path() const { return Path_; }

  // Creates the directory Relative (one level) below the scratch directory.
  std::u16string Dir(const std::u16string& Relative, DWORD Attributes = 0) const {
    const std::u16string full = Path_ + u'\\' + Relative;
    EXPECT_TRUE(CreateDirectoryW(AsWide(full), nullptr)) << GetLastError();
    if (Attributes) {
      EXPECT_TRUE(SetFileAttributesW(AsWide(full), Attributes));
    }
    return full;
  }
  // Creates an empty file Relative below the scratch directory.
  std::u16string File(const std::u16string& Relative, DWORD Attributes = 0) const {
    const std::u16string full = Path_ + u'\\' + Relative;
    THandle file(CreateFileW(AsWide(full), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(file.IsValid()) << GetLastError();
    file.Close();
    if (Attributes) {
      EXPECT_TRUE(SetFileAttributesW(AsWide(full), Attributes));
      // Hidden and system files are the point of some tests: make sure the mark stuck.
      EXPECT_EQ(GetFileAttributesW(AsWide(full)) & Attributes, Attributes);
    }
    return full;
  }

 private:
  std::u16string Path_;
};

// Makes Dir current for the lifetime of the object.
class TCurrentDirScope {
 public:
  explicit TCurrentDirScope(const std::u16string& Dir) : Saved_(CurrentDir()) {
    EXPECT_TRUE(SetCurrentDirectoryW(AsWide(Dir)));
  }
  ~TCurrentDirScope() { SetCurrentDirectoryW(AsWide(Saved_)); }
  TCurrentDirScope(const TCurrentDirScope&) = delete;
  TCurrentDirScope& operator=(const TCurrentDirScope&) = delete;

 private:
  std::u16string Saved_;
};

}  // namespace vx::test
