// The window of TLaFileEdit: an edit box that registers the shell's path completion when
// the system has it (SHAutoComplete, looked up once in shlwapi; absent, nothing happens).
#include <windows.h>

#include <cstring>

#include "ui/win/EditWindow.h"
#include "ui/win/WindowPeers.h"
#include "win/WinSafeLoad.h"
#include "wizard/LaFileEdit.h"

namespace vx {

namespace {

// The flags of SHAutoComplete (shlwapi.h, version 5).
constexpr DWORD kAutoCompleteFileSystem = 0x00000001;
constexpr DWORD kAutoCompleteUseTab = 0x00000008;
constexpr DWORD kAutoSuggestForceOff = 0x20000000;
constexpr DWORD kAutoAppendForceOff = 0x80000000;

using TShAutoComplete = HRESULT(WINAPI*)(HWND, DWORD);

TShAutoComplete ShAutoComplete() {
  static const TShAutoComplete function = [] {
    // Kept for the life of the process.
    HMODULE shlwapi = LoadSystemLibrary(L"shlwapi.dll");
    FARPROC proc = shlwapi ? GetProcAddress(shlwapi, "SHAutoComplete") : nullptr;
    TShAutoComplete result{};
    std::memcpy(&result, &proc, sizeof(proc));
    return result;
  }();
  return function;
}

class TLaFileEditWindow : public TEditWindow {
 public:
  explicit TLaFileEditWindow(TLaFileEdit& Edit) : TEditWindow(Edit), Edit_(Edit) {}

 protected:
  void Created() override {
    TEditWindow::Created();
    if (TShAutoComplete complete = ShAutoComplete()) {
      const DWORD flags = Edit_.AutoComplete() ? kAutoCompleteFileSystem | kAutoCompleteUseTab
                                               : kAutoSuggestForceOff | kAutoAppendForceOff;
      complete(Handle(), flags);  // a failure leaves a plain edit box
    }
  }

 private:
  TLaFileEdit& Edit_;
};

}  // namespace

std::unique_ptr<TControlPeer> MakeLaFileEditWindow(TControl& Control) {
  return MakeWindow<TLaFileEditWindow>(dynamic_cast<TLaFileEdit&>(Control));
}

}  // namespace vx
