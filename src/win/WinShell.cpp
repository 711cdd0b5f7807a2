#include "win/WinShell.h"

#include <shellapi.h>
#include <shlwapi.h>

#include "win/WinString.h"

namespace vx {

std::u16string ShellFolderPath(int Csidl) {
  TItemIdList list;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, Csidl, list.Receive())) || !list) return {};
  wchar_t path[MAX_PATH + 1] = {};
  if (!SHGetPathFromIDListW(list.Get(), path)) return {};
  return FromWide(path);
}

bool ShellExecuteDocument(const std::u16string& Document, const std::u16string& Verb,
                          int ShowCommand) {
  const HINSTANCE result = ShellExecuteW(nullptr, Verb.empty() ? nullptr : AsWide(Verb),
                                         AsWide(Document), nullptr, nullptr, ShowCommand);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

bool ShellRelativePath(const std::u16string& From, const std::u16string& To,
                       std::u16string& Result) {
  // The API works in MAX_PATH buffers and cuts longer input short without saying so.
  if (From.size() >= MAX_PATH || To.size() >= MAX_PATH) return false;
  wchar_t buffer[MAX_PATH] = {};
  if (!PathRelativePathToW(buffer, AsWide(From), FILE_ATTRIBUTE_DIRECTORY, AsWide(To),
                           FILE_ATTRIBUTE_NORMAL))
    return false;
  Result = FromWide(buffer);
  return true;
}

}  // namespace vx
