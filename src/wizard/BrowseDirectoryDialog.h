// TBrowseDirectoryDialog: picks a folder in a tree of the shell namespace.
#pragma once

#include "ui/controls/ShellTreeView.h"
#include "wizard/SetupDialog.h"

namespace vx {

class TBrowseDirectoryDialog : public TSetupDialog {
  VX_COMPONENT(TBrowseDirectoryDialog, TSetupDialog)

 public:
  TShellTreeView* ShellTreeView() const {
    return dynamic_cast<TShellTreeView*>(FindComponent(u"ShellTreeView"));
  }
  // The selected folder without one trailing backslash (a drive root reads "C:").
  std::u16string SelectedDirectory() const;
  // Selects the folder; one the tree cannot select is ignored without a message.
  void SetSelectedDirectory(std::u16string Value);

  // OK only on a folder with a file-system path: "This PC" and the like have none.
  void UpdateControls() override;
  // Wires the tree's selection to UpdateControls.
  void DoCreate() override;
  // OK (Enter on a disabled OK button, too) never ends the dialog without a folder.
  bool CloseQuery() override;
};

// Runs the dialog from Directory (no owner); true with the chosen folder in Directory on
// OK, false and Directory untouched otherwise.
bool BrowseForDirectory(std::u16string& Directory);

}  // namespace vx
