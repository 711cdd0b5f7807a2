// The setup runs elevated; what it opens for the user (a web page, the read-me, the tool)
// must not. The desktop's shell (Explorer, running as the signed-in user) is asked to open
// it through its automation object.
#include "wizard/DesktopShell.h"

#include <windows.h>
// After <windows.h>, whose types they use.
#include <exdisp.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include "win/WinCom.h"
#include "win/WinString.h"

namespace vx {

namespace {

// A BSTR owned for one call.
class TBstr {
 public:
  explicit TBstr(const std::u16string& Text) : Value_(SysAllocString(AsWide(Text))) {}
  ~TBstr() { SysFreeString(Value_); }
  TBstr(const TBstr&) = delete;
  TBstr& operator=(const TBstr&) = delete;
  BSTR Get() const { return Value_; }

 private:
  BSTR Value_;
};

// The automation object of the desktop window's shell view.
TComPtr<IShellDispatch2> DesktopShell() {
  TComPtr<IShellWindows> windows;
  if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                              windows.PutVoid())))
    return {};
  VARIANT location;
  VariantInit(&location);
  location.vt = VT_I4;
  location.lVal = CSIDL_DESKTOP;
  VARIANT empty;
  VariantInit(&empty);
  long window = 0;
  TComPtr<IDispatch> desktop;
  if (windows->FindWindowSW(&location, &empty, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH,
                            desktop.Put()) != S_OK ||
      !desktop)
    return {};
  TComPtr<IServiceProvider> provider;
  TComPtr<IShellBrowser> browser;
  TComPtr<IShellView> view;
  TComPtr<IDispatch> background;
  TComPtr<IShellFolderViewDual> folderView;
  TComPtr<IDispatch> application;
  TComPtr<IShellDispatch2> shell;
  if (FAILED(desktop->QueryInterface(IID_IServiceProvider, provider.PutVoid())) ||
      FAILED(provider->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.PutVoid())) ||
      FAILED(browser->QueryActiveShellView(view.Put())) ||
      FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.PutVoid())) ||
      FAILED(background->QueryInterface(IID_IShellFolderViewDual, folderView.PutVoid())) ||
      FAILED(folderView->get_Application(application.Put())) ||
      FAILED(application->QueryInterface(IID_IShellDispatch2, shell.PutVoid())))
    return {};
  return shell;
}

}  // namespace

bool ShellExecuteAsUser(const std::u16string& File, const std::u16string& Arguments) {
  const TComInit com;
  TComPtr<IShellDispatch2> shell = DesktopShell();
  if (!shell) return false;
  const TBstr file(File);
  VARIANT arguments, directory, operation, show;
  VariantInit(&arguments);
  VariantInit(&directory);
  VariantInit(&operation);
  VariantInit(&show);
  const TBstr args(Arguments), open(u"open");
  arguments.vt = VT_BSTR;
  arguments.bstrVal = args.Get();
  operation.vt = VT_BSTR;
  operation.bstrVal = open.Get();
  show.vt = VT_I4;
  show.lVal = SW_SHOWNORMAL;
  return SUCCEEDED(shell->ShellExecute(file.Get(), arguments, directory, operation, show));
}

void OpenAsSignedInUser(const std::u16string& Document) {
  if (ShellExecuteAsUser(Document, u"")) return;
  ShellExecuteW(nullptr, L"open", AsWide(Document), nullptr, nullptr, SW_SHOW);
}

}  // namespace vx
