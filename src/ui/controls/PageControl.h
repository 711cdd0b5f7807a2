// TPageControl and TTabSheet: pages of which one is shown at a time. A tab sheet placed on
// a page control (as a form stream nests it) becomes one of its pages.
#pragma once

#include <string>
#include <vector>

#include "ui/controls/Button.h"

namespace vx {

class TPageControl;

class TTabSheet : public TWinControl {
  VX_COMPONENT(TTabSheet, TWinControl)

 public:
  TTabSheet() = default;
  ~TTabSheet() override;

  TPageControl* PageControl() const { return PageControl_; }
  void SetParent(TWinControl* Value) override;
  int PageIndex() const;
  bool TabVisible() const { return TabVisible_; }
  void SetTabVisible(bool Value);

 private:
  friend class TPageControl;
  TPageControl* PageControl_ = nullptr;
  bool TabVisible_ = true;
};

class TPageControl : public TWinControl {
  VX_COMPONENT(TPageControl, TWinControl)

 public:
  TPageControl() { SetTabStop(true); }
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(Pages_.size()); }
  TTabSheet* Pages(int Index) const { return Pages_.at(static_cast<size_t>(Index)); }
  // -1 when no page is shown; an index outside the pages shows none.
  int ActivePageIndex() const;
  void SetActivePageIndex(int Value);
  TTabSheet* ActivePage() const { return ActivePage_; }
  // Shows that page and hides the others in one step.
  void SetActivePage(TTabSheet* Value);
  // The pages fill the control.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  TNotifyEvent OnChange;

 private:
  friend class TTabSheet;
  std::vector<TTabSheet*> Pages_;
  TTabSheet* ActivePage_ = nullptr;
};

}  // namespace vx
