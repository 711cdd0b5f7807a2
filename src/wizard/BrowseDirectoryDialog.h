// TBrowseDirectoryDialog: picks a folder in a tree of the shell namespace.
#pragma once

#include "ui/ShellTreeView.h"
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
};

// Runs the dialog from Directory (no owner); true with the chosen folder in Directory on
// OK, false and Directory untouched otherwise.
bool BrowseForDirectory(std::u16string& Directory);

}  // namespace vx
