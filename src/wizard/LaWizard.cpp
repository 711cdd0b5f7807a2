#include "wizard/LaWizard.h"

#include "res/LaStrings.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"

namespace vx {

namespace {

// Misuse by program code: fixed English, not from the string table.
constexpr char16_t kSameButton[] = u"Cannot set BackButton and NextButton to the same value.";
constexpr char16_t kInvalidPage[] = u"Invalid Page Control";
constexpr char16_t kHistoryEmpty[] = u"Cannot go back because history is empty";
constexpr char16_t kNoPageControl[] = u"No page control control assigned.";

}  // namespace

TLaWizard::TLaWizard(ILaWizardForm* Owner)
    : Owner_(Owner),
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

void TLaWizard::SetBackButton(ILaWizardButton* Value) {
  AttachButton(BackButton_, Value, NextButton_, &TLaWizard::Back);
}

void TLaWizard::SetNextButton(ILaWizardButton* Value) {
  AttachButton(NextButton_, Value, BackButton_, &TLaWizard::Next);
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
  if (Owner_ && Owner_->Destroying()) return;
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
  if (!PageControl_ || !Owner_ || Caption_.empty()) return;
  // With no page shown there is no page caption to name.
  const int page = PageControl_->ActivePageIndex();
  const std::u16string pageCaption =
      page >= 0 && page < PageControl_->PageCount() ? PageControl_->PageCaption(page) : u"";
  Owner_->SetCaption(Format(Caption_, {pageCaption}));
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
  if (Options_.Contains(woAutoFocus)) PageControl_->FocusFirstControl(Index);
  if (Validate) this->Validate();
  UpdateButtons();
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
  if (Designing_) return;
  Loading_ = true;
  try {
    Restart();
  } catch (...) {
    Loading_ = false;
    throw;
  }
  Loading_ = false;
}

void TLaWizard::Notification(const ILaWizardComponent* Removed) {
  if (Removed == nullptr) return;
  if (Removed == PageControl_) PageControl_ = nullptr;
  if (Removed == BackButton_) BackButton_ = nullptr;
  if (Removed == NextButton_) NextButton_ = nullptr;
}

}  // namespace vx
