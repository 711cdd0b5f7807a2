#include "wizard/SetupForms.h"

#include <windows.h>

#include "engine/LaInstaller.h"
#include "localization/LaResource.h"
#include "ui/controls/Application.h"
#include "ui/controls/Form.h"
#include "ui/controls/LaTranslator.h"
#include "ui/controls/Screen.h"
#include "ui/streams/FormLoader.h"
#include "ui/streams/FormResourcesWin.h"
#include "update/UpdateCheck.h"
#include "wizard/BrowseDirectoryDialog.h"
#include "wizard/DesktopShell.h"
#include "wizard/ExitSetupDialog.h"
#include "wizard/LaFileEdit.h"
#include "wizard/MainForm.h"
#include "wizard/PasswordDialog.h"

namespace vx {

bool TResourceModuleFormResources::Find(std::u16string_view ClassName,
                                        std::span<const uint8_t>& Data) const {
  return TModuleFormResources(static_cast<HMODULE>(GetResourceModule())).Find(ClassName, Data);
}

namespace {

// Every stream the pass would apply can be read: the streams of each open form's class
// chain and of each data module's.
bool StreamsReadable(const TFormResources& Source) {
  auto readable = [&](const TComponent& Root) {
    for (const std::u16string& name : FormClassChain(Root.ClassInfo(), Source)) {
      std::span<const uint8_t> data;
      if (!Source.Find(name, data)) continue;
      try {
        ReadFormStream(data);
      } catch (const std::exception&) {
        return false;
      }
    }
    return true;
  };
  for (int i = 0; i < Screen().DataModuleCount(); ++i)
    if (!readable(*Screen().DataModules(i))) return false;
  for (int i = 0; i < Screen().FormCount(); ++i)
    if (!readable(*Screen().Forms(i))) return false;
  return true;
}

}  // namespace

bool RetranslateOpenForms() {
  const TFormResources& source = CurrentFormResources();
  if (!StreamsReadable(source)) return false;
  // A value that reads but cannot be applied throws after the pass took back what it had
  // changed; the language switch takes the error as a failed switch.
  RetranslateAll(source, LaLanguageSwitch());
  return true;
}

void InitializeSetupForms() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const TClassInfo* c : {
           &TLaWizard::StaticClassInfo(),
           &TLaForm::StaticClassInfo(),
           &TSetupDialog::StaticClassInfo(),
           &TSetupWizard::StaticClassInfo(),
           &TPasswordDialog::StaticClassInfo(),
           &TExitSetupDialog::StaticClassInfo(),
           &TBrowseDirectoryDialog::StaticClassInfo(),
           &TLaFileEdit::StaticClassInfo(),
           &TMainForm::StaticClassInfo(),
       })
    RegisterPublishedClass(*c);
  Application().Initialize();
  RegisterPeerFactory(TLaFileEdit::StaticClassInfo(), &MakeLaFileEditWindow);

  static TResourceModuleFormResources resources;
  SetFormResources(&resources);
  SetLaLanguageSwitchQuery([] {
    return TLaLanguageSwitch{IsCurrentLanguageRightToLeft(), IsPreviousLanguageRightToLeft(),
                             GetSwitchFlags()};
  });
  SetLayoutDirectionHook([](bool RightToLeft) {
    Application().SetBiDiMode(RightToLeft ? bdRightToLeft : bdLeftToRight);
  });
  SetRetranslateHook(&RetranslateOpenForms);
  // The download page of a newer setup opens in the signed-in user's browser, never with the
  // setup's rights.
  SetOpenUrlHook([](const std::u16string& Url) { OpenAsSignedInUser(Url); });
  // Encrypted archives ask the user from now on.
  SetDefaultPasswordRequest(&AskArchivePassword);
}

}  // namespace vx
