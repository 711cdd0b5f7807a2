// TShellTreeView: a tree of the shell namespace rooted at the desktop that lists folders
// and lets the user pick one. The model keeps the selected folder's path; the window
// (a tree view over the shell's folders) keeps it current as the user moves.
#pragma once

#include <string>

#include "ui/controls/Button.h"

namespace vx {

class TShellTreeView : public TWinControl {
  VX_COMPONENT(TShellTreeView, TWinControl)

 public:
  TShellTreeView() {
    SetTabStop(true);
    SetColor(clWindow);
  }

  bool ShowLines() const { return ShowLines_; }
  void SetShowLines(bool Value) {
    ShowLines_ = Value;
    Changed(ccStyle);
  }
  // Indent of a level in 96-DPI units.
  int Indent() const { return Indent_; }
  void SetIndent(int Value) {
    Indent_ = Value;
    Changed(ccStyle);
  }
  // Which files are listed besides the folders: "*" lists none, only folders.
  const std::u16string& FileFilter() const { return FileFilter_; }
  void SetFileFilter(std::u16string Value) { FileFilter_ = std::move(Value); }

  // The file-system path of the selected folder ("" for a folder without one).
  const std::u16string& Path() const { return Path_; }
  // Selects the folder; a path the tree cannot select keeps the selection it has.
  void SetPath(std::u16string Value);
  // The window reports the user's selection.
  void SelectionChanged(std::u16string Value) { Path_ = std::move(Value); }
  // A path asked for while the window exists, for the window to select.
  const std::u16string& PendingPath() const { return Pending_; }

  TNotifyEvent OnChange;

 private:
  bool ShowLines_ = true;
  int Indent_ = 19;
  std::u16string FileFilter_ = u"*";
  std::u16string Path_;
  std::u16string Pending_;
};

}  // namespace vx
