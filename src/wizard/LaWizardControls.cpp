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
  TWinControl* first = page->FindFirstFocusable();
  if (!first) return;
  for (TControl* c = page; c; c = c->Parent())
    if (auto* form = dynamic_cast<TCustomForm*>(c)) {
      form->SetActiveControl(first);
      return;
    }
}

}  // namespace vx
