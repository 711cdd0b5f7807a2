// Shell helpers: special folders, opening documents, relative paths.
#pragma once

#include <windows.h>
// After <windows.h>, whose types it uses.
#include <shlobj.h>

#include <string>

namespace vx {

// An item-id list the shell allocated; freed with CoTaskMemFree.
class TItemIdList {
 public:
  TItemIdList() = default;
  explicit TItemIdList(LPITEMIDLIST list) : List_(list) {}
  ~TItemIdList() { CoTaskMemFree(List_); }
  TItemIdList(TItemIdList&& other) noexcept : List_(other.List_) { other.List_ = nullptr; }
  TItemIdList& operator=(TItemIdList&& other) noexcept {
    if (this != &other) {
      CoTaskMemFree(List_);
      List_ = other.List_;
      other.List_ = nullptr;
    }
    return *this;
  }
  TItemIdList(const TItemIdList&) = delete;
  TItemIdList& operator=(const TItemIdList&) = delete;

  LPITEMIDLIST Get() const { return List_; }
  explicit operator bool() const { return List_ != nullptr; }
  LPITEMIDLIST* Receive() {
    CoTaskMemFree(List_);
    List_ = nullptr;
    return &List_;
  }

 private:
  LPITEMIDLIST List_ = nullptr;
};

// The file-system path of a shell folder (CSIDL_*); empty when the shell has none.
std::u16string ShellFolderPath(int Csidl);

// ShellExecuteW without an owner window; true when the shell reports success (above 32).
bool ShellExecuteDocument(const std::u16string& Document, const std::u16string& Verb,
                          int ShowCommand);

// PathRelativePathToW from the directory From to the file or directory To; false when they
// share no root or a path is too long for it.
bool ShellRelativePath(const std::u16string& From, const std::u16string& To,
                       std::u16string& Result);

}  // namespace vx
