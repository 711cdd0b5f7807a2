// The folder tree of the directory browser: the shell namespace from the desktop down,
// folders only, shown in a SysTreeView32 window that somebody else owns. A node's children
// are read from the shell when the node is first expanded.
//
// Threads and COM: the caller has COM initialised (CoInitialize, TComInit) on the thread that
// owns the tree window and calls every member on that thread; the class starts no threads.
#pragma once

#include <windows.h>
// After <windows.h>, whose types they use.
#include <commctrl.h>
#include <shlobj.h>

#include <string>
#include <unordered_map>

#include "win/WinCom.h"
#include "win/WinShell.h"

namespace vx {

class TShellFolderTree {
 public:
  // Tree is not owned. The parent window forwards the tree's WM_NOTIFY messages to OnNotify
  // while this object lives and stops before it goes. Throws EInvalidOperation when Tree is
  // not a window.
  explicit TShellFolderTree(HWND Tree);
  ~TShellFolderTree();
  // The parent keeps a pointer to this object for forwarding: fixed in place.
  TShellFolderTree(const TShellFolderTree&) = delete;
  TShellFolderTree& operator=(const TShellFolderTree&) = delete;

  HWND Handle() const { return Tree_; }

  // Clears the tree and shows the desktop with its folders, expanded and selected. Leaves
  // the tree empty when the shell gives no desktop folder.
  void Fill();

  // Selects the folder Path names ("C:\\Dir", "C:\\Dir\\", "C:\\", "C:") and scrolls it into
  // view, expanding what lies above it. False, with the selection unchanged, when the folder
  // does not exist or the tree does not reach it (hidden folders, files, unknown drives).
  bool SelectPath(const std::u16string& Path);

  // The file-system path of the selected folder as the shell gives it ("C:\\" for a drive);
  // empty for a folder without one ("My Computer") or when nothing is selected.
  std::u16string SelectedPath() const;

  // To be called with every WM_NOTIFY the tree's parent receives. True when the message was
  // the tree's and has been handled: the parent then returns Result from its window
  // procedure. Reads children on TVN_ITEMEXPANDINGW (a folder the shell cannot read stays
  // closed) and frees a node's item-id list on TVN_DELETEITEMW.
  bool OnNotify(const NMHDR* Header, LRESULT& Result) noexcept;

 private:
  struct TNode {
    TItemIdList Pidl;  // absolute, from the desktop; empty for the desktop itself
    bool Enumerated = false;
  };

  void CheckWindow() const;
  const TNode* Find(HTREEITEM Item) const;
  TNode* Find(HTREEITEM Item);
  TComPtr<IShellFolder> BindFolder(LPCITEMIDLIST Pidl) const;
  HTREEITEM Insert(HTREEITEM Parent, std::u16string Name, TItemIdList Pidl, bool HasChildren);
  // Reads the folders below Item once; false when the shell cannot list them.
  bool Populate(HTREEITEM Item);

  HWND Tree_;
  TComPtr<IShellFolder> Desktop_;
  // Keyed by tree item; an entry goes with its item (TVN_DELETEITEMW) or with Fill.
  std::unordered_map<HTREEITEM, TNode> Nodes_;
};

}  // namespace vx
