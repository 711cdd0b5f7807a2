// TLaWizard: drives a page control and two push buttons as a wizard. Next leaves the
// current page forward, Back returns along the path the user actually took, and the last
// page turns Next into Finish. The owner answers the events to validate pages, refuse a
// move, choose the next page and act on Finish.
//
// The engine talks to the widget toolkit only through the three small interfaces below,
// so the Win32 forms and the tests' in-memory doubles drive the same code. As a component
// it publishes its properties and events, so that a form stream creates and wires it: its
// PageControl, BackButton and NextButton references take the form library's controls,
// reached through adapters (LaWizardControls.h).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/LaContainers.h"
#include "rtl/Classes.h"
#include "rtl/EnumSet.h"
#include "ui/controls/Button.h"
#include "ui/controls/PageControl.h"
#include "ui/model/Component.h"

namespace vx {

// Anything the wizard may hold a reference to; used to report a removed component.
class ILaWizardComponent {
 public:
  virtual ~ILaWizardComponent() = default;
};

class ILaWizardButton : public ILaWizardComponent {
 public:
  virtual void SetCaption(const std::u16string& Caption) = 0;
  virtual void SetEnabled(bool Enabled) = 0;
  // Makes the button the form's default button (or not).
  virtual void SetDefault(bool Default) = 0;
  // The click notification; an empty function detaches it.
  virtual void SetOnClick(std::function<void()> OnClick) = 0;
};

class ILaWizardPageControl : public ILaWizardComponent {
 public:
  virtual int PageCount() const = 0;
  virtual int ActivePageIndex() const = 0;
  // An index outside 0..PageCount-1 shows no page.
  virtual void SetActivePageIndex(int Index) = 0;
  virtual std::u16string PageCaption(int Index) const = 0;
  // Gives the keyboard focus to the first control of the page, in tab order, that can take
  // it, and makes it the form's active control; on a page without such a control, to the
  // form's default button. A page that is not showing is left alone.
  virtual void FocusFirstControl(int Index) = 0;
};

class ILaWizardForm : public ILaWizardComponent {
 public:
  virtual void SetCaption(const std::u16string& Caption) = 0;
  // True while the form is being destroyed: the wizard then leaves the buttons alone.
  virtual bool Destroying() const = 0;
};

enum TLaWizardOption { woAutoFocus, woDisableBack };
using TLaWizardOptions = TEnumSet<TLaWizardOption>;
extern const TTypeInfo kTypeLaWizardOptions;
extern const TTypeInfo kTypeLaWizardValidateEvent;
extern const TTypeInfo kTypeLaWizardNextEvent;
extern const TTypeInfo kTypeLaWizardChangeEvent;

using TLaWizardNotifyEvent = std::function<void(TObject* Sender)>;
// Valid arrives as true; the handler sets it false to refuse.
using TLaWizardValidateEvent = std::function<void(TObject* Sender, int Page, bool& Valid)>;
// NextPage arrives as Page + 1; any index may be set, a negative one finishes at once.
using TLaWizardNextEvent = std::function<void(TObject* Sender, int Page, int& NextPage)>;
// OldPage is the page shown before, -1 before the first page.
using TLaWizardChangeEvent = std::function<void(TObject* Sender, int OldPage)>;

class TLaWizard : public TComponent {
  VX_COMPONENT(TLaWizard, TComponent)

 public:
  // OwnerForm: the form the wizard belongs to (not owned), or null when it is not on a
  // form or when its owner component is a form of the form library.
  explicit TLaWizard(ILaWizardForm* OwnerForm = nullptr);
  ~TLaWizard() override;
  TLaWizard(const TLaWizard&) = delete;
  TLaWizard& operator=(const TLaWizard&) = delete;

  ILaWizardPageControl* PageControl() const { return PageControl_; }
  void SetPageControl(ILaWizardPageControl* Value);
  ILaWizardButton* BackButton() const { return BackButton_; }
  void SetBackButton(ILaWizardButton* Value);
  ILaWizardButton* NextButton() const { return NextButton_; }
  void SetNextButton(ILaWizardButton* Value);

  const std::u16string& BackText() const { return BackText_; }
  void SetBackText(std::u16string Value) { BackText_ = std::move(Value); }
  const std::u16string& NextText() const { return NextText_; }
  void SetNextText(std::u16string Value) { NextText_ = std::move(Value); }
  const std::u16string& FinishText() const { return FinishText_; }
  void SetFinishText(std::u16string Value) { FinishText_ = std::move(Value); }
  // Format for the owner form's caption; its one string placeholder gets the page caption.
  const std::u16string& Caption() const { return Caption_; }
  void SetCaption(std::u16string Value);
  bool Enabled() const { return Enabled_; }
  void SetEnabled(bool Value);
  int FirstPage() const { return FirstPage_; }
  void SetFirstPage(int Value) { FirstPage_ = Value; }
  // Index of the finish page; -1 means the last page of the page control.
  int LastPage() const { return LastPage_; }
  void SetLastPage(int Value) { LastPage_ = Value; }
  TLaWizardOptions Options() const { return Options_; }
  void SetOptions(TLaWizardOptions Value) { Options_ = Value; }

  // The published references: controls of the form library, or nullptr. Setting one
  // replaces whatever interface was assigned; the rules of the setters above apply.
  TPageControl* PageControlRef() const { return PageControlRef_; }
  void SetPageControlRef(TPageControl* Value);
  TButton* BackButtonRef() const { return BackButtonRef_; }
  void SetBackButtonRef(TButton* Value);
  TButton* NextButtonRef() const { return NextButtonRef_; }
  void SetNextButtonRef(TButton* Value);

  TLaWizardValidateEvent OnBeforeNext;
  TLaWizardNextEvent OnNext;
  TLaWizardNotifyEvent OnAfterNext;
  TLaWizardValidateEvent OnBeforeBack;
  TLaWizardNotifyEvent OnAfterBack;
  TLaWizardChangeEvent OnPageChange;
  TLaWizardValidateEvent OnValidatePage;
  TLaWizardNotifyEvent OnFinish;

  void Next();
  void Back();
  // Re-runs page validation for the current page and refreshes the buttons.
  void Validate();
  // Gives the focus to the current page's first control, or to the default button on a page
  // without one (what a page change does with woAutoFocus).
  void FocusActivePage();
  // Clears the history and shows FirstPage.
  void Restart();
  void GoToPage(int Index, bool Validate);
  // -1 when no page control is assigned.
  int ActivePageIndex() const;
  int PageCount() const;
  bool IsLastPage() const;

  // The result of the last validation.
  bool PageValid() const { return PageValid_; }
  // Pages left forward, in order; the top is where Back returns to.
  const TLaIntegerStack& History() const { return History_; }

  // Called once the wizard and its references have been read from the form description:
  // restarts on FirstPage (not at design time).
  void Loaded() override;
  // Called when a component of the form is removed: drops the reference to it.
  void Notification(const ILaWizardComponent* Removed);
  void Notification(TComponent* Component, TOperation Operation) override;

 private:
  void UpdateButtons();
  void UpdateCaption();
  // IsLastPage, or false while no page control is assigned (buttons may be refreshed
  // before the form description has assigned one).
  bool OnLastPage() const;
  void AttachButton(ILaWizardButton*& Field, ILaWizardButton* Value, ILaWizardButton* Other,
                    void (TLaWizard::*Action)());
  void SetButtonRef(TButton*& Ref, std::unique_ptr<ILaWizardButton>& Adapter,
                    ILaWizardButton*& Field, TButton* Value, TButton* OtherRef,
                    ILaWizardButton* Other, void (TLaWizard::*Action)());
  // The explicit form, else an adapter over the owner when it is a form.
  ILaWizardForm* Form();

  ILaWizardForm* OwnerForm_;
  std::unique_ptr<ILaWizardForm> FormAdapter_;
  TPageControl* PageControlRef_ = nullptr;
  std::unique_ptr<ILaWizardPageControl> PageControlAdapter_;
  TButton* BackButtonRef_ = nullptr;
  std::unique_ptr<ILaWizardButton> BackButtonAdapter_;
  TButton* NextButtonRef_ = nullptr;
  std::unique_ptr<ILaWizardButton> NextButtonAdapter_;
  ILaWizardPageControl* PageControl_ = nullptr;
  ILaWizardButton* BackButton_ = nullptr;
  ILaWizardButton* NextButton_ = nullptr;
  std::u16string BackText_;
  std::u16string NextText_;
  std::u16string FinishText_;
  std::u16string Caption_;
  bool Enabled_ = true;
  int FirstPage_ = 0;
  int LastPage_ = -1;
  TLaWizardOptions Options_{woAutoFocus};

  TLaIntegerStack History_;
  int PreviousPage_ = -1;
  bool PageValid_ = false;
  bool Loading_ = false;
};

}  // namespace vx
