#include "wizard/LaWizardControls.h"

namespace vx {

void TLaButtonAdapter::SetOnClick(std::function<void()> OnClick) {
  if (OnClick)
    Button_.OnClick = [OnClick = std::move(OnClick)](TObject*) { OnClick(); };
  else
    Button_.OnClick = nullptr;
}

void TLaPageControlAdapter::FocusFirstControl(int Index) {
  if (Index < 0 || Index >= Pages_.PageCount()) return;
  TTabSheet* page = Pages_.Pages(Index);
  if (!page->CanFocus()) return;
  TCustomForm* form = GetParentForm(page);
  if (!form) return;
  TWinControl* first = page->FindFirstFocusable();
  // A page with nothing to choose or type (a finish page without options): the default
  // button takes the focus, or Enter and Tab would reach nothing.
  if (!first) first = form->DefaultButton();
  if (first && first->CanFocus()) form->SetActiveControl(first);
}

}  // namespace vx
