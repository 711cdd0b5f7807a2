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

bool BrowseForDirectory(std::u16string& Directory) {
  auto dialog = CreateForm<TBrowseDirectoryDialog>();
  dialog->SetSelectedDirectory(Directory);
  if (dialog->ShowModal() != mrOk) return false;
  Directory = dialog->SelectedDirectory();
  return true;
}

}  // namespace vx
