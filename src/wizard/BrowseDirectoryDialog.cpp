#include "wizard/BrowseDirectoryDialog.h"

namespace vx {

VX_CLASS_INFO(TBrowseDirectoryDialog, {});

std::u16string TBrowseDirectoryDialog::SelectedDirectory() const {
  TShellTreeView* tree = ShellTreeView();
  std::u16string path = tree ? tree->Path() : std::u16string();
  if (!path.empty() && path.back() == u'\\') path.pop_back();
  return path;
}

void TBrowseDirectoryDialog::SetSelectedDirectory(std::u16string Value) {
  if (TShellTreeView* tree = ShellTreeView()) tree->SetPath(std::move(Value));
}

void TBrowseDirectoryDialog::UpdateControls() {
  if (auto* ok = dynamic_cast<TButton*>(FindComponent(u"OkButton")))
    ok->SetEnabled(!SelectedDirectory().empty());
}

void TBrowseDirectoryDialog::DoCreate() {
  TSetupDialog::DoCreate();
  if (TShellTreeView* tree = ShellTreeView())
    tree->OnChange = [this](TObject*) { UpdateControls(); };
}

bool TBrowseDirectoryDialog::CloseQuery() {
  if (ModalResult() == mrOk && SelectedDirectory().empty()) return false;
  return TSetupDialog::CloseQuery();
}

bool BrowseForDirectory(std::u16string& Directory) {
  auto dialog = CreateForm<TBrowseDirectoryDialog>();
  dialog->SetSelectedDirectory(Directory);
  if (dialog->ShowModal() != mrOk) return false;
  const std::u16string chosen = dialog->SelectedDirectory();
  if (chosen.empty()) return false;
  Directory = chosen;
  return true;
}

}  // namespace vx
