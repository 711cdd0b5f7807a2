// TLaForm: the base of every window of the setup. It gives all forms the dialog font of
// the system, a help keyword, a refresh of the controls' state when the form is shown,
// and mirroring for right-to-left setup languages.
//
// Forms are made from their form streams with CreateForm<T>(): the stream names the
// creation and show handlers (FormCreate, FormShow) that descendants extend.
#pragma once

#include <functional>
#include <string>

#include "ui/controls/Form.h"

namespace vx {

class TLaForm : public TForm {
  VX_COMPONENT(TLaForm, TForm)

 public:
  TLaForm();
  ~TLaForm() override;

  // The form's help keyword: the help-name override, else the form's component name.
  virtual std::u16string GetHelpName() const;
  // Refreshes enabled, visible and text states of the controls from the form's data.
  virtual void UpdateControls() {}

  const std::u16string& HelpName() const { return HelpName_; }
  void SetHelpName(std::u16string Value) { HelpName_ = std::move(Value); }
  const std::u16string& HelpKeyword() const { return HelpKeyword_; }

  // Creation handler: mirrors the form for a right-to-left setup language.
  virtual void FormCreate(TObject* Sender);
  // Show handler: refreshes the controls, then sets the help keyword.
  virtual void FormShow(TObject* Sender);

  // After the stream and FormCreate: clears the help name, detaches the application's hint
  // handler (put back on destruction) and takes the system's dialog font.
  void DoCreate() override;

 private:
  std::u16string HelpName_;
  std::u16string HelpKeyword_;
  std::function<void(TObject*)> SavedHintHandler_;
  bool HintHandlerSaved_ = false;
};

// The system's dialog font: "MS Shell Dlg" on Windows 2000 itself, "MS Shell Dlg 2" on
// every other system.
std::u16string DefaultDialogFontName();

}  // namespace vx
