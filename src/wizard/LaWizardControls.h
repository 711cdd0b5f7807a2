// Adapters that let the wizard engine drive the form library's controls: a TPageControl
// as its page control, TButtons as its buttons and a TCustomForm as its owner form.
#pragma once

#include "ui/controls/Button.h"
#include "ui/controls/Form.h"
#include "ui/controls/PageControl.h"
#include "wizard/LaWizard.h"

namespace vx {

class TLaButtonAdapter : public ILaWizardButton {
 public:
  explicit TLaButtonAdapter(TButton& Button) : Button_(Button) {}
  void SetCaption(const std::u16string& Caption) override { Button_.SetText(Caption); }
  void SetEnabled(bool Enabled) override { Button_.SetEnabled(Enabled); }
  void SetDefault(bool Default) override { Button_.SetDefault(Default); }
  void SetOnClick(std::function<void()> OnClick) override;

 private:
  TButton& Button_;
};

class TLaPageControlAdapter : public ILaWizardPageControl {
 public:
  explicit TLaPageControlAdapter(TPageControl& Pages) : Pages_(Pages) {}
  int PageCount() const override { return Pages_.PageCount(); }
  int ActivePageIndex() const override { return Pages_.ActivePageIndex(); }
  void SetActivePageIndex(int Index) override { Pages_.SetActivePageIndex(Index); }
  std::u16string PageCaption(int Index) const override { return Pages_.Pages(Index)->Text(); }
  void FocusFirstControl(int Index) override;

 private:
  TPageControl& Pages_;
};

class TLaFormAdapter : public ILaWizardForm {
 public:
  explicit TLaFormAdapter(TCustomForm& Form) : Form_(Form) {}
  void SetCaption(const std::u16string& Caption) override { Form_.SetText(Caption); }
  bool Destroying() const override { return Form_.Destroying(); }

 private:
  TCustomForm& Form_;
};

}  // namespace vx
