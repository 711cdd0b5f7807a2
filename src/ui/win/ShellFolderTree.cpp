#include "ui/win/ShellFolderTree.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "rtl/Exception.h"
#include "win/WinString.h"

namespace vx {
namespace {

// Item-id lists are built here rather than with shell32's IL* helpers, some of which older
// shells export by ordinal only. The list's bytes are unaligned: sizes are read with memcpy.
USHORT IdSize(LPCITEMIDLIST Id) {
  USHORT size = 0;
  std::memcpy(&size, Id, sizeof(size));
  return size;
}

LPCITEMIDLIST NextId(LPCITEMIDLIST Id) {
  return reinterpret_cast<LPCITEMIDLIST>(reinterpret_cast<const BYTE*>(Id) + IdSize(Id));
}

int CountIds(LPCITEMIDLIST List) {
  int count = 0;
  for (; IdSize(List) != 0; List = NextId(List)) ++count;
  return count;
}

// Bytes of the first Count ids (all of them when Count < 0), without the terminator.
size_t IdBytes(LPCITEMIDLIST List, int Count = -1) {
  size_t bytes = 0;
  for (; Count != 0 && IdSize(List) != 0; List = NextId(List), --Count) bytes += IdSize(List);
  return bytes;
}

// A new list of First's bytes and then Second's; the shell's allocator, as the shell frees.
TItemIdList JoinIds(LPCITEMIDLIST First, size_t FirstBytes, LPCITEMIDLIST Second,
                    size_t SecondBytes) {
  const USHORT terminator = 0;
  auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(FirstBytes + SecondBytes + sizeof(terminator)));
  if (!bytes) throw std::bad_alloc();
  if (FirstBytes) std::memcpy(bytes, First, FirstBytes);
  if (SecondBytes) std::memcpy(bytes + FirstBytes, Second, SecondBytes);
  std::memcpy(bytes + FirstBytes + SecondBytes, &terminator, sizeof(terminator));
  return TItemIdList(reinterpret_cast<LPITEMIDLIST>(bytes));
}

TItemIdList CombineIds(LPCITEMIDLIST Parent, LPCITEMIDLIST Child) {
  return JoinIds(Parent, IdBytes(Parent), Child, IdBytes(Child));
}

TItemIdList FirstIds(LPCITEMIDLIST List, int Count) {
  return JoinIds(List, IdBytes(List, Count), nullptr, 0);
}

// The desktop's own list: no ids at all.
TItemIdList EmptyIds() {
  return JoinIds(nullptr, 0, nullptr, 0);
}

std::u16string DisplayName(IShellFolder* Folder, LPCITEMIDLIST Item, SHGDNF Flags) {
  STRRET name = {};
  if (FAILED(Folder->GetDisplayNameOf(Item, Flags, &name))) return {};
  // StrRetToBufW frees a name the shell allocated, whatever it returns.
  std::array<wchar_t, MAX_PATH> buffer = {};
  if (FAILED(StrRetToBufW(&name, Item, buffer.data(), static_cast<UINT>(buffer.size())))) return {};
  return FromWide(buffer.data());
}

// The item's index in the system image list, closed or open; -1 when the shell has none.
int IconIndex(LPCITEMIDLIST Pidl, bool Open) {
  SHFILEINFOW info = {};
  const UINT flags =
      SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | (Open ? SHGFI_OPENICON : 0);
  if (!SHGetFileInfoW(reinterpret_cast<LPCWSTR>(Pidl), 0, &info, sizeof(info), flags)) return -1;
  return info.iIcon;
}

}  // namespace

TShellFolderTree::TShellFolderTree(HWND Tree) : Tree_(Tree) {
  if (!Tree_ || !IsWindow(Tree_))
    throw EInvalidOperation(u"TShellFolderTree needs an existing tree window");
  // The notifications OnNotify decodes are the UTF-16 ones, whatever the parent asks for.
  TreeView_SetUnicodeFormat(Tree_, TRUE);
}

// The item-id lists go with Nodes_; the window's items stay, with nothing left to free.
TShellFolderTree::~TShellFolderTree() = default;

void TShellFolderTree::CheckWindow() const {
  if (!IsWindow(Tree_)) throw EInvalidOperation(u"TShellFolderTree: the tree window is gone");
}

const TShellFolderTree::TNode* TShellFolderTree::Find(HTREEITEM Item) const {
  const auto found = Nodes_.find(Item);
  return found == Nodes_.end() ? nullptr : &found->second;
}

TShellFolderTree::TNode* TShellFolderTree::Find(HTREEITEM Item) {
  const auto found = Nodes_.find(Item);
  return found == Nodes_.end() ? nullptr : &found->second;
}

TComPtr<IShellFolder> TShellFolderTree::BindFolder(LPCITEMIDLIST Pidl) const {
  TComPtr<IShellFolder> folder;
  if (!Desktop_) return folder;
  // The desktop does not bind to itself: an empty list means the desktop object.
  const HRESULT result =
      IdSize(Pidl) == 0 ? Desktop_->QueryInterface(IID_IShellFolder, folder.PutVoid())
                        : Desktop_->BindToObject(Pidl, nullptr, IID_IShellFolder, folder.PutVoid());
  if (FAILED(result)) folder.Reset();
  return folder;
}

HTREEITEM TShellFolderTree::Insert(HTREEITEM Parent, std::u16string Name, TItemIdList Pidl,
                                   bool HasChildren) {
  TVINSERTSTRUCTW insert = {};
  insert.hParent = Parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  insert.item.pszText = AsWide(Name.data());
  insert.item.iImage = IconIndex(Pidl.Get(), false);
  insert.item.iSelectedImage = IconIndex(Pidl.Get(), true);
  // A button before the children are read, where the shell says there are any.
  insert.item.cChildren = HasChildren ? 1 : 0;
  const HTREEITEM item = TreeView_InsertItem(Tree_, &insert);
  if (item) Nodes_[item] = TNode{std::move(Pidl), false};
  return item;
}

void TShellFolderTree::Fill() {
  CheckWindow();
  TreeView_DeleteAllItems(Tree_);
  // Also what a parent that forwards no TVN_DELETEITEMW left behind.
  Nodes_.clear();
  if (!Desktop_ && FAILED(SHGetDesktopFolder(Desktop_.Put()))) {
    Desktop_.Reset();
    return;
  }
  TItemIdList root = EmptyIds();
  // The system image list is shared by every user of it: never ours to destroy.
  SHFILEINFOW info = {};
  const auto images = reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoW(reinterpret_cast<LPCWSTR>(root.Get()), 0, &info, sizeof(info),
                     SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  TreeView_SetImageList(Tree_, images, TVSIL_NORMAL);

  std::u16string name = DisplayName(Desktop_.Get(), root.Get(), SHGDN_NORMAL);
  const HTREEITEM item = Insert(TVI_ROOT, std::move(name), std::move(root), true);
  if (!item) return;
  Populate(item);
  TreeView_Expand(Tree_, item, TVE_EXPAND);
  TreeView_SelectItem(Tree_, item);
}

bool TShellFolderTree::Populate(HTREEITEM Item) {
  TNode* node = Find(Item);
  if (!node) return false;
  if (node->Enumerated) return true;
  TComPtr<IShellFolder> folder = BindFolder(node->Pidl.Get());
  if (!folder) return false;
  // Without SHCONTF_INCLUDEHIDDEN: hidden folders stay out of the tree.
  TComPtr<IEnumIDList> items;
  const HRESULT listed = folder->EnumObjects(Tree_, SHCONTF_FOLDERS, items.Put());
  if (FAILED(listed)) return false;

  struct TChild {
    TItemIdList Id;  // relative to the folder, for its CompareIDs
    std::u16string Name;
    bool HasChildren;
  };
  std::vector<TChild> children;
  // S_FALSE: the folder is empty and there may be no enumerator at all.
  if (listed == S_OK && items) {
    TItemIdList id;
    ULONG fetched = 0;
    while (items->Next(1, id.Receive(), &fetched) == S_OK && fetched == 1 && id) {
      LPCITEMIDLIST ids[] = {id.Get()};
      SFGAOF attributes = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_STREAM |
                          SFGAO_HASSUBFOLDER;
      if (FAILED(folder->GetAttributesOf(1, ids, &attributes))) continue;
      // Folders that are or lead to file-system folders: "My Computer" stays, the
      // recycle bin and the control panel go, and so do archives the shell opens as
      // folders (they are files with a stream).
      if (!(attributes & SFGAO_FOLDER) || (attributes & SFGAO_STREAM) ||
          !(attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR)))
        continue;
      std::u16string name = DisplayName(folder.Get(), id.Get(), SHGDN_INFOLDER);
      children.push_back({std::move(id), std::move(name), (attributes & SFGAO_HASSUBFOLDER) != 0});
    }
  }
  // The shell's own order; stable, because a folder's comparison need not be a strict one.
  std::stable_sort(children.begin(), children.end(), [&](const TChild& a, const TChild& b) {
    const HRESULT order = folder->CompareIDs(0, a.Id.Get(), b.Id.Get());
    return SUCCEEDED(order) && static_cast<short>(HRESULT_CODE(order)) < 0;
  });
  for (TChild& child : children)
    Insert(Item, std::move(child.Name), CombineIds(node->Pidl.Get(), child.Id.Get()),
           child.HasChildren);

  node->Enumerated = true;
  if (children.empty()) {
    // Nothing to open: the button goes.
    TVITEMW button = {};
    button.mask = TVIF_CHILDREN;
    button.hItem = Item;
    button.cChildren = 0;
    TreeView_SetItem(Tree_, &button);
  }
  return true;
}

bool TShellFolderTree::SelectPath(const std::u16string& Path) {
  CheckWindow();
  HTREEITEM item = TreeView_GetRoot(Tree_);
  if (!item || !Desktop_ || Path.empty()) return false;
  std::u16string text = Path;
  // A bare drive is the drive's root here, never its current directory.
  if (text.size() == 2 && text[1] == u':') text += u'\\';
  TItemIdList target;
  ULONG eaten = 0;
  if (FAILED(Desktop_->ParseDisplayName(Tree_, nullptr, AsWide(text.data()), &eaten,
                                        target.Receive(), nullptr)) ||
      !target)
    return false;

  // Down the parsed list one id at a time: whichever folders the shell puts between the
  // desktop and a drive ("My Computer" or none), the list names them.
  const int depth = CountIds(target.Get());
  for (int level = 1; level <= depth; ++level) {
    if (!Populate(item)) return false;
    const TItemIdList wanted = FirstIds(target.Get(), level);
    HTREEITEM match = nullptr;
    for (HTREEITEM child = TreeView_GetChild(Tree_, item); child && !match;
         child = TreeView_GetNextSibling(Tree_, child)) {
      const TNode* node = Find(child);
      if (!node) continue;
      // Parsed and listed ids of one folder need not be the same bytes; the desktop's
      // comparison of the whole lists knows when they name the same folder.
      const HRESULT order = Desktop_->CompareIDs(0, node->Pidl.Get(), wanted.Get());
      if (SUCCEEDED(order) && HRESULT_CODE(order) == 0) match = child;
    }
    if (!match) return false;
    item = match;
  }
  if (!TreeView_SelectItem(Tree_, item)) return false;
  TreeView_EnsureVisible(Tree_, item);
  return true;
}

std::u16string TShellFolderTree::SelectedPath() const {
  const TNode* node = Find(TreeView_GetSelection(Tree_));
  if (!node) return {};
  std::array<wchar_t, MAX_PATH> path = {};
  if (!SHGetPathFromIDListW(node->Pidl.Get(), path.data())) return {};
  return FromWide(path.data());
}

bool TShellFolderTree::OnNotify(const NMHDR* Header, LRESULT& Result) noexcept {
  if (!Header || Header->hwndFrom != Tree_) return false;
  switch (Header->code) {
    case TVN_ITEMEXPANDINGW: {
      const auto* info = reinterpret_cast<const NMTREEVIEWW*>(Header);
      bool opened = true;
      if ((info->action & (TVE_EXPAND | TVE_COLLAPSE)) == TVE_EXPAND) {
        try {
          opened = Populate(info->itemNew.hItem);
        } catch (...) {
          // Out of memory while listing; never through the tree's window procedure.
          opened = false;
        }
      }
      // TRUE keeps the node closed.
      Result = opened ? FALSE : TRUE;
      return true;
    }
    case TVN_DELETEITEMW: {
      const auto* info = reinterpret_cast<const NMTREEVIEWW*>(Header);
      Nodes_.erase(info->itemOld.hItem);
      Result = 0;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vx
