#include "uninstall/UninstallForm.h"

#include <windows.h>

#include <algorithm>

#include "localization/LaResource.h"
#include "localization/LaUtils.h"
#include "res/LaStrings.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "ui/controls/Screen.h"
#include "ui/streams/FormLoader.h"

namespace vx {

VX_CLASS_INFO(TUninstallForm, {},
              {
                  prop::Method<&TUninstallForm::WizardNext>(u"WizardNext", kTypeLaWizardNextEvent),
                  prop::Method<&TUninstallForm::WizardAfterNext>(u"WizardAfterNext",
                                                                 kTypeNotifyEvent),
                  prop::Method<&TUninstallForm::WizardPageChange>(u"WizardPageChange",
                                                                  kTypeLaWizardChangeEvent),
                  prop::Method<&TUninstallForm::WizardFinish>(u"WizardFinish", kTypeNotifyEvent),
              });

void RegisterUninstallForm() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterPublishedClass(TUninstallForm::StaticClassInfo());
}

TUninstallForm::TUninstallForm() = default;
TUninstallForm::~TUninstallForm() = default;

void TUninstallForm::FormCreate(TObject* Sender) {
  TSetupWizard::FormCreate(Sender);
  if (auto* memo = Control<TMemo>(u"ResultMemo")) memo->SetVisible(false);
}

namespace {

// A path read left to right inside right-to-left text, where the bidirectional algorithm
// would otherwise move its drive and separators around. Left-to-right text needs no marks
// (and some fonts would draw them as boxes).
std::u16string LeftToRight(const std::u16string& Path) {
  return IsCurrentLanguageRightToLeft() ? u"\u202A" + Path + u"\u202C" : Path;
}

}  // namespace

void TUninstallForm::SetUninstaller(std::unique_ptr<TLaUninstaller> Uninstaller) {
  Uninstaller_ = std::move(Uninstaller);
  if (auto* label = Control<TLabel>(u"ConfirmLabel"))
    label->SetText(
        Format(LoadResString(res::SUninstallConfirm), {LeftToRight(Uninstaller_->Directory())}));
}

void TUninstallForm::WizardNext(TObject*, int Page, int& NextPage) {
  NextPage = Page == upConfirm ? upRemove : upResult;
}

void TUninstallForm::WizardPageChange(TObject*, int) {
  const int page = Wizard()->ActivePageIndex();
  Wizard()->SetNextText(
      LoadResString(page == upConfirm ? res::SUninstallButton : res::SWizardNext));
  if (TButton* cancel = CancelButton()) cancel->SetEnabled(page == upConfirm);
  if (TButton* back = BackButton()) back->SetEnabled(false);
}

void TUninstallForm::WizardAfterNext(TObject*) {
  if (Wizard()->ActivePageIndex() == upRemove) RunUninstall();
  if (TButton* back = BackButton()) back->SetEnabled(false);
}

void TUninstallForm::RunUninstall() {
  if (!Uninstaller_ || Ran_) return;
  TBusyCursor busy;
  Wizard()->SetEnabled(false);
  if (TButton* back = BackButton()) back->SetEnabled(false);
  Running_ = true;
  Uninstaller_->OnProgress = [this](int Percent) {
    if (auto* bar = Control<TProgressBar>(u"ProgressBar")) bar->SetPosition(Percent);
    // One waiting message per step keeps the window painted.
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Leave the quit for the loop that owns it; the removal goes on to its end.
        PostQuitMessage(static_cast<int>(msg.wParam));
      } else {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
  };
  try {
    Uninstaller_->Execute();
    Uninstaller_->Finish();
  } catch (const Exception& e) {
    const std::u16string text = Format(LoadResString(res::SUninstallFailed), {e.Message()});
    if (OnShowError) {
      OnShowError(text);
    } else {
      MessageBox(text, mtError, TMsgDlgButtons{mbOK});
    }
  }
  Uninstaller_->OnProgress = nullptr;
  Running_ = false;
  Ran_ = true;
  Wizard()->SetEnabled(true);
  ShowResult();
  Wizard()->Next();
}

void TUninstallForm::ShowResult() {
  const auto& kept = Uninstaller_->Kept();
  int text = res::SUninstallDone;
  if (!Uninstaller_->Succeeded()) {
    // Items in use may go on a second run; refused ones need the user's look first.
    const bool failed = std::any_of(
        kept.begin(), kept.end(), [](const TLaUndoItem& Item) { return Item.Result == urFailed; });
    text = Uninstaller_->Refused() && !failed ? res::SUninstallRefused : res::SUninstallIncomplete;
  } else if (!kept.empty()) {
    text = res::SUninstallDoneKept;
  }
  if (auto* label = Control<TLabel>(u"ResultLabel")) label->SetText(LoadResString(text));
  if (auto* memo = Control<TMemo>(u"ResultMemo")) {
    memo->Lines()->Clear();
    for (const TLaUndoItem& item : kept)
      memo->Lines()->Add(LeftToRight(item.Target) + u"  (" + UndoResultText(item.Result) + u")");
    memo->SetVisible(!kept.empty());
  }
}

void TUninstallForm::WizardFinish(TObject*) {
  SetModalResult(mrOk);
  Close();
}

}  // namespace vx
