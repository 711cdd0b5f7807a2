#include "wizard/LaWizard.h"

#include "res/LaStrings.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/ValueScope.h"
#include "wizard/LaWizardControls.h"

namespace vx {

namespace {

// Misuse by program code: fixed English, not from the string table.
constexpr char16_t kSameButton[] = u"Cannot set BackButton and NextButton to the same value.";
constexpr char16_t kInvalidPage[] = u"Invalid Page Control";
constexpr char16_t kHistoryEmpty[] = u"Cannot go back because history is empty";
constexpr char16_t kNoPageControl[] = u"No page control control assigned.";

constexpr std::u16string_view kOptionNames[] = {u"woAutoFocus", u"woDisableBack"};
const TTypeInfo kTypeLaWizardOption{u"TLaWizardOption", tkEnumeration, 0, 1, kOptionNames};

}  // namespace

const TTypeInfo kTypeLaWizardOptions{u"TLaWizardOptions", tkSet, 0, 0, {}, &kTypeLaWizardOption};
const TTypeInfo kTypeLaWizardValidateEvent{u"TLaWizardValidateEvent", tkMethod};
const TTypeInfo kTypeLaWizardNextEvent{u"TLaWizardNextEvent", tkMethod};
const TTypeInfo kTypeLaWizardChangeEvent{u"TLaWizardChangeEvent", tkMethod};

VX_CLASS_INFO(
    TLaWizard,
    {
        prop::Reference<&TLaWizard::BackButtonRef, &TLaWizard::SetBackButtonRef>(u"BackButton"),
        prop::Str<&TLaWizard::BackText, &TLaWizard::SetBackText>(u"BackText"),
        prop::Str<&TLaWizard::Caption, &TLaWizard::SetCaption>(u"Caption"),
        prop::Ord<&TLaWizard::Enabled, &TLaWizard::SetEnabled>(u"Enabled", kTypeBoolean),
        prop::Str<&TLaWizard::FinishText, &TLaWizard::SetFinishText>(u"FinishText"),
        prop::Ord<&TLaWizard::FirstPage, &TLaWizard::SetFirstPage>(u"FirstPage", kTypeInteger),
        prop::Ord<&TLaWizard::LastPage, &TLaWizard::SetLastPage>(u"LastPage", kTypeInteger),
        prop::Reference<&TLaWizard::NextButtonRef, &TLaWizard::SetNextButtonRef>(u"NextButton"),
        prop::Str<&TLaWizard::NextText, &TLaWizard::SetNextText>(u"NextText"),
        prop::Event<&TLaWizard::OnAfterBack>(u"OnAfterBack", kTypeNotifyEvent),
        prop::Event<&TLaWizard::OnAfterNext>(u"OnAfterNext", kTypeNotifyEvent),
        prop::Event<&TLaWizard::OnBeforeBack>(u"OnBeforeBack", kTypeLaWizardValidateEvent),
        prop::Event<&TLaWizard::OnBeforeNext>(u"OnBeforeNext", kTypeLaWizardValidateEvent),
        prop::Event<&TLaWizard::OnFinish>(u"OnFinish", kTypeNotifyEvent),
        prop::Event<&TLaWizard::OnNext>(u"OnNext", kTypeLaWizardNextEvent),
        prop::Event<&TLaWizard::OnPageChange>(u"OnPageChange", kTypeLaWizardChangeEvent),
        prop::Event<&TLaWizard::OnValidatePage>(u"OnValidatePage", kTypeLaWizardValidateEvent),
        prop::Ord<&TLaWizard::Options, &TLaWizard::SetOptions>(u"Options", kTypeLaWizardOptions),
        prop::Reference<&TLaWizard::PageControlRef, &TLaWizard::SetPageControlRef>(u"PageControl"),
    });

TLaWizard::TLaWizard(ILaWizardForm* OwnerForm)
    : OwnerForm_(OwnerForm),
      BackText_(LoadResString(res::SWizardBack)),
      NextText_(LoadResString(res::SWizardNext)),
      FinishText_(LoadResString(res::SWizardFinish)) {}

TLaWizard::~TLaWizard() {
  // The buttons may outlive the wizard: never leave them calling into a freed object.
  if (BackButton_) BackButton_->SetOnClick(nullptr);
  if (NextButton_) NextButton_->SetOnClick(nullptr);
  History_.Clear();
}

void TLaWizard::AttachButton(ILaWizardButton*& Field, ILaWizardButton* Value,
                             ILaWizardButton* Other, void (TLaWizard::*Action)()) {
  if (Value == Field) return;
  if (Value != nullptr && Value == Other) throw Exception(kSameButton);
  if (Field) Field->SetOnClick(nullptr);
  Field = Value;
  if (Field) Field->SetOnClick([this, Action] { (this->*Action)(); });
}

void TLaWizard::SetPageControl(ILaWizardPageControl* Value) {
  PageControl_ = Value;
  if (Value != PageControlAdapter_.get()) {
    PageControlRef_ = nullptr;
    PageControlAdapter_.reset();
  }
}

void TLaWizard::SetBackButton(ILaWizardButton* Value) {
  AttachButton(BackButton_, Value, NextButton_, &TLaWizard::Back);
  if (Value != BackButtonAdapter_.get()) {
    BackButtonRef_ = nullptr;
    BackButtonAdapter_.reset();
  }
}

void TLaWizard::SetNextButton(ILaWizardButton* Value) {
  AttachButton(NextButton_, Value, BackButton_, &TLaWizard::Next);
  if (Value != NextButtonAdapter_.get()) {
    NextButtonRef_ = nullptr;
    NextButtonAdapter_.reset();
  }
}

void TLaWizard::SetButtonRef(TButton*& Ref, std::unique_ptr<ILaWizardButton>& Adapter,
                             ILaWizardButton*& Field, TButton* Value, TButton* OtherRef,
                             ILaWizardButton* Other, void (TLaWizard::*Action)()) {
  if (Value == Ref && Field == Adapter.get()) return;
  if (Value != nullptr && Value == OtherRef) throw Exception(kSameButton);
  std::unique_ptr<ILaWizardButton> adapter;
  if (Value) adapter = std::make_unique<TLaButtonAdapter>(*Value);
  AttachButton(Field, adapter.get(), Other, Action);
  Adapter = std::move(adapter);
  Ref = Value;
  if (Value) FreeNotification(Value);
}

void TLaWizard::SetBackButtonRef(TButton* Value) {
  SetButtonRef(BackButtonRef_, BackButtonAdapter_, BackButton_, Value, NextButtonRef_, NextButton_,
               &TLaWizard::Back);
}

void TLaWizard::SetNextButtonRef(TButton* Value) {
  SetButtonRef(NextButtonRef_, NextButtonAdapter_, NextButton_, Value, BackButtonRef_, BackButton_,
               &TLaWizard::Next);
}

void TLaWizard::SetPageControlRef(TPageControl* Value) {
  if (Value == PageControlRef_ && PageControl_ == PageControlAdapter_.get()) return;
  std::unique_ptr<ILaWizardPageControl> adapter;
  if (Value) adapter = std::make_unique<TLaPageControlAdapter>(*Value);
  PageControl_ = adapter.get();
  PageControlAdapter_ = std::move(adapter);
  PageControlRef_ = Value;
  if (Value) FreeNotification(Value);
}

ILaWizardForm* TLaWizard::Form() {
  if (OwnerForm_) return OwnerForm_;
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  if (!form) return nullptr;
  if (!FormAdapter_) FormAdapter_ = std::make_unique<TLaFormAdapter>(*form);
  return FormAdapter_.get();
}

void TLaWizard::SetCaption(std::u16string Value) {
  Caption_ = std::move(Value);
  UpdateCaption();
}

void TLaWizard::SetEnabled(bool Value) {
  if (Value == Enabled_) return;
  Enabled_ = Value;
  UpdateButtons();
}

int TLaWizard::ActivePageIndex() const {
  return PageControl_ ? PageControl_->ActivePageIndex() : -1;
}

int TLaWizard::PageCount() const {
  if (!PageControl_) throw Exception(kNoPageControl);
  return PageControl_->PageCount();
}

bool TLaWizard::IsLastPage() const {
  if (LastPage_ < 0) return ActivePageIndex() + 1 == PageCount();
  return ActivePageIndex() == LastPage_;
}

bool TLaWizard::OnLastPage() const {
  return PageControl_ != nullptr && IsLastPage();
}

void TLaWizard::UpdateButtons() {
  ILaWizardForm* form = Form();
  if (form && form->Destroying()) return;
  if (BackButton_) {
    BackButton_->SetCaption(BackText_);
    BackButton_->SetEnabled(Enabled_ && !Loading_ && History_.Count() > 0 &&
                            !(Options_.Contains(woDisableBack) && OnLastPage()));
  }
  if (NextButton_) {
    NextButton_->SetCaption(OnLastPage() ? FinishText_ : NextText_);
    const bool active = Enabled_ && PageValid_;
    NextButton_->SetEnabled(active);
    NextButton_->SetDefault(active);
  }
}

void TLaWizard::UpdateCaption() {
  ILaWizardForm* form = Form();
  if (!PageControl_ || !form || Caption_.empty()) return;
  // With no page shown there is no page caption to name.
  const int page = PageControl_->ActivePageIndex();
  const std::u16string pageCaption =
      page >= 0 && page < PageControl_->PageCount() ? PageControl_->PageCaption(page) : u"";
  form->SetCaption(Format(Caption_, {pageCaption}));
}

void TLaWizard::Validate() {
  if (Enabled_) {
    PageValid_ = true;
    if (OnValidatePage) OnValidatePage(this, ActivePageIndex(), PageValid_);
  } else {
    PageValid_ = false;
  }
  UpdateButtons();
}

void TLaWizard::GoToPage(int Index, bool Validate) {
  if (!PageControl_ || Index < 0 || Index >= PageControl_->PageCount())
    throw Exception(kInvalidPage);
  PageControl_->SetActivePageIndex(Index);
  UpdateCaption();
  if (OnPageChange) OnPageChange(this, PreviousPage_);
  PreviousPage_ = Index;
  if (Validate) this->Validate();
  UpdateButtons();
  // After the buttons: a page without controls gives the focus to the default button, which
  // must be enabled by then.
  if (Options_.Contains(woAutoFocus)) FocusActivePage();
}

void TLaWizard::FocusActivePage() {
  if (PageControl_) PageControl_->FocusFirstControl(ActivePageIndex());
}

void TLaWizard::Next() {
  const int page = ActivePageIndex();
  if (OnBeforeNext) {
    bool valid = true;
    OnBeforeNext(this, page, valid);
    if (!valid) return;
  }
  if (IsLastPage()) {
    if (OnFinish) OnFinish(this);
  } else {
    if (!PageControl_) throw Exception(kNoPageControl);
    History_.Push(page);
    int next = page + 1;
    if (OnNext) OnNext(this, page, next);
    PageControl_->SetActivePageIndex(next);
    if (next < 0) {
      if (OnFinish) OnFinish(this);
    } else {
      GoToPage(next, false);
      if (OnAfterNext) OnAfterNext(this);
    }
  }
  Validate();
}

void TLaWizard::Back() {
  if (OnBeforeBack) {
    bool valid = true;
    OnBeforeBack(this, ActivePageIndex(), valid);
    if (!valid) return;
  }
  if (History_.Count() == 0) throw Exception(kHistoryEmpty);
  GoToPage(History_.Pop(), true);
  if (OnAfterBack) OnAfterBack(this);
  Validate();
}

void TLaWizard::Restart() {
  History_.Clear();
  if (PageControl_) PageControl_->SetActivePageIndex(FirstPage_);
  GoToPage(ActivePageIndex(), true);
}

void TLaWizard::Loaded() {
  TComponent::Loaded();
  if (Designing()) return;
  const TValueScope loading(Loading_, true);
  Restart();
}

void TLaWizard::Notification(TComponent* Component, TOperation Operation) {
  TComponent::Notification(Component, Operation);
  if (Operation != opRemove || Component == nullptr) return;
  if (Component == PageControlRef_) {
    if (PageControl_ == PageControlAdapter_.get()) PageControl_ = nullptr;
    PageControlRef_ = nullptr;
    PageControlAdapter_.reset();
  }
  if (Component == BackButtonRef_) {
    if (BackButton_ == BackButtonAdapter_.get()) BackButton_ = nullptr;
    BackButtonRef_ = nullptr;
    BackButtonAdapter_.reset();
  }
  if (Component == NextButtonRef_) {
    if (NextButton_ == NextButtonAdapter_.get()) NextButton_ = nullptr;
    NextButtonRef_ = nullptr;
    NextButtonAdapter_.reset();
  }
}

void TLaWizard::Notification(const ILaWizardComponent* Removed) {
  if (Removed == nullptr) return;
  if (Removed == PageControl_) PageControl_ = nullptr;
  if (Removed == BackButton_) BackButton_ = nullptr;
  if (Removed == NextButton_) NextButton_ = nullptr;
}

}  // namespace vx
