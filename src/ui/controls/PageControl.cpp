#include "ui/controls/PageControl.h"

#include <algorithm>

namespace vx {

VX_CLASS_INFO(TTabSheet,
              {
                  prop::Str<&TControl::Text, &TControl::SetText>(u"Caption"),
                  prop::Ord<&TTabSheet::TabVisible, &TTabSheet::SetTabVisible>(u"TabVisible",
                                                                               kTypeBoolean),
              });
VX_CLASS_INFO(
    TPageControl,
    {
        prop::Reference<&TPageControl::ActivePage, &TPageControl::SetActivePage>(u"ActivePage"),
        prop::Event<&TPageControl::OnChange>(u"OnChange", kTypeNotifyEvent),
    });

TTabSheet::~TTabSheet() {
  SetParent(nullptr);
}

void TTabSheet::SetParent(TWinControl* Value) {
  CheckParent(Value);
  if (PageControl_) {
    auto& pages = PageControl_->Pages_;
    pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
    if (PageControl_->ActivePage_ == this) PageControl_->ActivePage_ = nullptr;
    PageControl_ = nullptr;
  }
  TWinControl::SetParent(Value);
  if (auto* pc = dynamic_cast<TPageControl*>(Value)) {
    PageControl_ = pc;
    pc->Pages_.push_back(this);
    SetVisibleQuietly(false);
    SetBounds(0, 0, pc->Width(), pc->Height());
    pc->Changed(ccItems);
  }
}

void TTabSheet::SetTabVisible(bool Value) {
  if (Value == TabVisible_) return;
  TabVisible_ = Value;
  if (PageControl_) PageControl_->Changed(ccItems);
}

int TTabSheet::PageIndex() const {
  if (!PageControl_) return -1;
  const auto& pages = PageControl_->Pages_;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

TPageControl::~TPageControl() {
  DestroyComponents();
  for (TTabSheet* page : Pages_) page->PageControl_ = nullptr;
}

int TPageControl::ActivePageIndex() const {
  return ActivePage_ ? ActivePage_->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int Value) {
  SetActivePage(Value >= 0 && Value < PageCount() ? Pages_[static_cast<size_t>(Value)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* Value) {
  if (Value && Value->PageControl() != this) return;
  ActivePage_ = Value;
  for (TTabSheet* page : Pages_) page->SetVisibleQuietly(page == Value);
  Changed(ccState);
}

void TPageControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  for (TTabSheet* page : Pages_) page->SetBounds(0, 0, AWidth, AHeight);
}

}  // namespace vx
