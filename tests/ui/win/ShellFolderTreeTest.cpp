#include "ui/win/ShellFolderTree.h"

#include <windows.h>
// After <windows.h>, whose types they use.
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "rtl/Exception.h"
#include "win/WinCom.h"
#include "win/WinShell.h"
#include "win/WinString.h"

namespace vx {
namespace {

std::string Narrow(const std::u16string& Text) {
  std::string text(Text.size() * 3, '\0');
  text.resize(WideCharToMultiByte(CP_UTF8, 0, AsWide(Text), static_cast<int>(Text.size()),
                                  text.data(), static_cast<int>(text.size()), nullptr, nullptr));
  return text;
}

std::u16string Upper(std::u16string Text) {
  CharUpperBuffW(AsWide(Text.data()), static_cast<DWORD>(Text.size()));
  return Text;
}

// Paths from the shell and from the test may differ in letter case only.
#define EXPECT_SAME_PATH(Actual, Expected) EXPECT_EQ(Upper(Actual), Upper(Expected))

// The parent the dialog's control layer will be: it hands the tree's notifications over.
LRESULT CALLBACK ParentProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) noexcept {
  if (Message == WM_NOTIFY) {
    auto* folders = reinterpret_cast<TShellFolderTree*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
    LRESULT result = 0;
    if (folders && folders->OnNotify(reinterpret_cast<const NMHDR*>(LParam), result)) return result;
  }
  return DefWindowProcW(Window, Message, WParam, LParam);
}

constexpr wchar_t kParentClass[] = L"VxShellFolderTreeTestParent";

class TWindow {
 public:
  explicit TWindow(HWND Window) : Window_(Window) {}
  ~TWindow() {
    if (Window_) DestroyWindow(Window_);
  }
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;
  HWND Get() const { return Window_; }

 private:
  HWND Window_;
};

// A folder directly below C:\ (so that it shows when the drive is opened) holding two
// folders, a hidden folder and a file. The two names' byte order is not their case-blind
// order, the shell's. (Wine lists a directory in that order already.)
class TFixtureFolder {
 public:
  TFixtureFolder()
      : Root_(u"C:\\vxtree-" + Number(GetCurrentProcessId()) + u"-" + Number(GetTickCount())) {
    for (const std::u16string& folder : Folders())
      if (!CreateDirectoryW(AsWide(folder), nullptr)) Failed_ = true;
    if (!SetFileAttributesW(AsWide(Hidden()), FILE_ATTRIBUTE_HIDDEN) ||
        !(GetFileAttributesW(AsWide(Hidden())) & FILE_ATTRIBUTE_HIDDEN))
      Failed_ = true;
    const HANDLE file = CreateFileW(AsWide(File()), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
      Failed_ = true;
    else
      CloseHandle(file);
  }
  ~TFixtureFolder() {
    DeleteFileW(AsWide(File()));
    const std::vector<std::u16string> folders = Folders();
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
      RemoveDirectoryW(AsWide(*folder));
  }
  TFixtureFolder(const TFixtureFolder&) = delete;
  TFixtureFolder& operator=(const TFixtureFolder&) = delete;

  bool Failed() const { return Failed_; }
  const std::u16string& Root() const { return Root_; }
  std::u16string Name() const { return Root_.substr(3); }
  static const std::vector<std::u16string>& Shown() {
    static const std::vector<std::u16string> names = {u"alpha", u"Beta"};
    return names;
  }
  std::u16string Alpha() const { return Root_ + u"\\alpha"; }
  std::u16string Beta() const { return Root_ + u"\\Beta"; }
  std::u16string Hidden() const { return Root_ + u"\\Hidden"; }
  std::u16string File() const { return Root_ + u"\\file.txt"; }

 private:
  static std::u16string Number(unsigned long Value) {
    const std::string digits = std::to_string(Value);
    return std::u16string(digits.begin(), digits.end());
  }
  // Parents first.
  std::vector<std::u16string> Folders() const {
    std::vector<std::u16string> folders = {Root_, Hidden()};
    for (const std::u16string& name : Shown()) folders.push_back(Root_ + u"\\" + name);
    return folders;
  }
  std::u16string Root_;
  bool Failed_ = false;
};

class ShellFolderTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(Com_.Result()));
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&controls));
    WNDCLASSW parentClass = {};
    parentClass.lpfnWndProc = ParentProc;
    parentClass.hInstance = GetModuleHandleW(nullptr);
    parentClass.lpszClassName = kParentClass;
    // Registered once for the whole program; later tests find it there.
    if (!RegisterClassW(&parentClass)) {
      ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    }
    Parent_ = std::make_unique<TWindow>(
        CreateWindowExW(0, kParentClass, L"Browse", WS_OVERLAPPEDWINDOW, 0, 0, 400, 500, nullptr,
                        nullptr, GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(Parent_->Get());
    Tree = CreateWindowExW(
        0, WC_TREEVIEWW, L"",
        WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
        0, 0, 300, 400, Parent_->Get(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(Tree);
    Folders = std::make_unique<TShellFolderTree>(Tree);
    SetWindowLongPtrW(Parent_->Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Folders.get()));
    ASSERT_FALSE(Fixture.Failed()) << "fixture folders below C:\\";
  }
  void TearDown() override {
    // The tree's own destruction still reports its items to the object.
    Parent_.reset();
    Folders.reset();
  }

  std::u16string Text(HTREEITEM Item) const {
    std::array<wchar_t, MAX_PATH> buffer = {};
    TVITEMW item = {};
    item.mask = TVIF_TEXT;
    item.hItem = Item;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    EXPECT_TRUE(TreeView_GetItem(Tree, &item));
    return FromWide(buffer.data());
  }
  TVITEMW Item(HTREEITEM Handle) const {
    TVITEMW item = {};
    item.mask = TVIF_STATE | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.stateMask = TVIS_EXPANDED;
    item.hItem = Handle;
    EXPECT_TRUE(TreeView_GetItem(Tree, &item));
    return item;
  }
  std::vector<HTREEITEM> Children(HTREEITEM Parent) const {
    std::vector<HTREEITEM> children;
    for (HTREEITEM child = TreeView_GetChild(Tree, Parent); child;
         child = TreeView_GetNextSibling(Tree, child))
      children.push_back(child);
    return children;
  }
  std::vector<std::u16string> ChildTexts(HTREEITEM Parent) const {
    std::vector<std::u16string> texts;
    for (HTREEITEM child : Children(Parent)) texts.push_back(Text(child));
    return texts;
  }
  HTREEITEM Child(HTREEITEM Parent, const std::u16string& Name) const {
    for (HTREEITEM child : Children(Parent))
      if (Upper(Text(child)) == Upper(Name)) return child;
    return nullptr;
  }
  // The selection is on screen: every node above it is open and its row lies in the window.
  void ExpectRevealed(HTREEITEM Selected) const {
    for (HTREEITEM up = TreeView_GetParent(Tree, Selected); up; up = TreeView_GetParent(Tree, up))
      EXPECT_TRUE(Item(up).state & TVIS_EXPANDED) << "closed above: " << Narrow(Text(up));
    RECT row = {}, client = {};
    ASSERT_TRUE(TreeView_GetItemRect(Tree, Selected, &row, TRUE));
    GetClientRect(Tree, &client);
    EXPECT_GE(row.top, client.top);
    EXPECT_LE(row.bottom, client.bottom);
  }

  TComInit Com_;
  TFixtureFolder Fixture;
  std::unique_ptr<TWindow> Parent_;
  HWND Tree = nullptr;  // a child of Parent_, destroyed with it
  std::unique_ptr<TShellFolderTree> Folders;
};

TEST_F(ShellFolderTreeTest, FillShowsTheOpenDesktop) {
  Folders->Fill();
  const HTREEITEM root = TreeView_GetRoot(Tree);
  ASSERT_TRUE(root);
  EXPECT_FALSE(TreeView_GetNextSibling(Tree, root)) << "one root";
  EXPECT_FALSE(Text(root).empty());
  EXPECT_EQ(TreeView_GetSelection(Tree), root);
  EXPECT_SAME_PATH(Folders->SelectedPath(), ShellFolderPath(CSIDL_DESKTOPDIRECTORY));
  EXPECT_TRUE(Item(root).state & TVIS_EXPANDED);
  EXPECT_FALSE(Children(root).empty());
}

TEST_F(ShellFolderTreeTest, EveryDesktopFolderIsOrLeadsToAFileSystemFolder) {
  Folders->Fill();
  for (HTREEITEM child : Children(TreeView_GetRoot(Tree))) {
    SCOPED_TRACE(Narrow(Text(child)));
    ASSERT_TRUE(TreeView_SelectItem(Tree, child));
    if (!Folders->SelectedPath().empty()) continue;
    // A virtual folder such as "My Computer": it must hold file-system folders.
    TreeView_Expand(Tree, child, TVE_EXPAND);
    bool leads = false;
    for (HTREEITEM below : Children(child)) {
      TreeView_SelectItem(Tree, below);
      leads = leads || !Folders->SelectedPath().empty();
    }
    EXPECT_TRUE(leads);
  }
}

TEST_F(ShellFolderTreeTest, OpeningAFolderListsItsFoldersInShellOrder) {
  Folders->Fill();
  ASSERT_TRUE(Folders->SelectPath(u"C:\\"));
  EXPECT_SAME_PATH(Folders->SelectedPath(), u"C:\\");
  const HTREEITEM drive = TreeView_GetSelection(Tree);
  EXPECT_TRUE(Children(drive).empty()) << "children wait for the first opening";

  // Opening goes through the parent's forwarding, as a click on the button would.
  ASSERT_TRUE(TreeView_Expand(Tree, drive, TVE_EXPAND));
  const HTREEITEM fixture = Child(drive, Fixture.Name());
  ASSERT_TRUE(fixture) << "the fixture folder below C:";
  ASSERT_TRUE(TreeView_Expand(Tree, fixture, TVE_EXPAND));
  // No file, no hidden folder; case-blind order.
  EXPECT_EQ(ChildTexts(fixture), TFixtureFolder::Shown());

  // Icons of the system's small image list, closed and open as the shell gives them.
  const auto shellImages = [](const std::u16string& Path, UINT Flags) {
    SHFILEINFOW info = {};
    const auto list = reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(
        AsWide(Path), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON | Flags));
    return std::make_pair(list, info.iIcon);
  };
  EXPECT_EQ(TreeView_GetImageList(Tree, TVSIL_NORMAL), shellImages(u"C:\\", 0).first);
  for (const auto& [item, path] :
       {std::pair{drive, std::u16string(u"C:\\")}, std::pair{fixture, Fixture.Root()}}) {
    SCOPED_TRACE(Narrow(path));
    EXPECT_EQ(Item(item).iImage, shellImages(path, 0).second);
    EXPECT_EQ(Item(item).iSelectedImage, shellImages(path, SHGFI_OPENICON).second);
  }

  // A folder found empty on opening loses its button.
  const HTREEITEM alpha = Child(fixture, u"alpha");
  TreeView_Expand(Tree, alpha, TVE_EXPAND);
  EXPECT_TRUE(Children(alpha).empty());
  EXPECT_EQ(Item(alpha).cChildren, 0);
}

TEST_F(ShellFolderTreeTest, SelectPathSelectsAndRevealsTheFolder) {
  const struct {
    std::u16string Path, Expected;
  } cases[] = {
      {Fixture.Beta(), Fixture.Beta()},
      {Upper(Fixture.Beta()) + u"\\", Fixture.Beta()},
      {Fixture.Root() + u"\\", Fixture.Root()},
      {u"C:\\", u"C:\\"},
      {u"c:", u"C:\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "path " << Narrow(c.Path));
    // From a fresh tree, so that every level is read and opened by the walk.
    Folders->Fill();
    ASSERT_TRUE(Folders->SelectPath(c.Path));
    EXPECT_SAME_PATH(Folders->SelectedPath(), c.Expected);
    ExpectRevealed(TreeView_GetSelection(Tree));
  }
}

TEST_F(ShellFolderTreeTest, SelectPathOfWhatTheTreeLacksKeepsTheSelection) {
  Folders->Fill();
  ASSERT_TRUE(Folders->SelectPath(Fixture.Beta()));
  const HTREEITEM before = TreeView_GetSelection(Tree);
  for (const std::u16string& path : {
           Fixture.Root() + u"\\missing",
           Fixture.Root() + u"\\missing\\deeper",
           Fixture.File(),
           Fixture.Hidden(),
           std::u16string(u"Q:\\"),  // no such drive
           std::u16string(),
       }) {
    SCOPED_TRACE(testing::Message() << "path " << Narrow(path));
    EXPECT_FALSE(Folders->SelectPath(path));
    EXPECT_EQ(TreeView_GetSelection(Tree), before);
    EXPECT_SAME_PATH(Folders->SelectedPath(), Fixture.Beta());
  }
}

TEST_F(ShellFolderTreeTest, AVirtualFolderHasNoPath) {
  Folders->Fill();
  // "My Computer" by its shell name: in the tree, since the drives live below it.
  ASSERT_TRUE(Folders->SelectPath(u"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"));
  EXPECT_EQ(TreeView_GetParent(Tree, TreeView_GetSelection(Tree)), TreeView_GetRoot(Tree));
  EXPECT_EQ(Folders->SelectedPath(), u"");
}

TEST_F(ShellFolderTreeTest, FillStartsOver) {
  Folders->Fill();
  const size_t desktopFolders = Children(TreeView_GetRoot(Tree)).size();
  ASSERT_TRUE(Folders->SelectPath(Fixture.Beta()));
  Folders->Fill();
  const HTREEITEM root = TreeView_GetRoot(Tree);
  EXPECT_FALSE(TreeView_GetNextSibling(Tree, root));
  EXPECT_EQ(TreeView_GetSelection(Tree), root);
  EXPECT_EQ(Children(root).size(), desktopFolders);
  for (HTREEITEM child : Children(root)) EXPECT_TRUE(Children(child).empty());
}

TEST_F(ShellFolderTreeTest, OnNotifyTakesOnlyTheTreesExpandAndDelete) {
  Folders->Fill();
  NMTREEVIEWW info = {};
  info.action = TVE_EXPAND;
  info.itemNew.hItem = TreeView_GetRoot(Tree);
  const struct {
    HWND From;
    UINT Code;
    bool Handled;
  } cases[] = {
      {Tree, TVN_ITEMEXPANDINGW, true},
      {Parent_->Get(), TVN_ITEMEXPANDINGW, false},  // another control's
      {Tree, NM_CLICK, false},
      {Tree, TVN_SELCHANGEDW, false},
      {Tree, TVN_DELETEITEMW, true},  // of no item of ours: nothing to free
  };
  for (const auto& c : cases) {
    info.hdr.hwndFrom = c.From;
    info.hdr.code = c.Code;
    LRESULT result = 42;
    EXPECT_EQ(Folders->OnNotify(&info.hdr, result), c.Handled) << c.Code;
    EXPECT_EQ(result, c.Handled ? FALSE : 42) << "an opened folder may open";
  }
  LRESULT result = 0;
  EXPECT_FALSE(Folders->OnNotify(nullptr, result));
}

TEST_F(ShellFolderTreeTest, NeedsATreeWindow) {
  EXPECT_THROW(TShellFolderTree(nullptr), EInvalidOperation);
  const HWND gone = CreateWindowExW(0, WC_TREEVIEWW, L"", 0, 0, 0, 10, 10, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(gone);
  DestroyWindow(gone);
  EXPECT_THROW(TShellFolderTree{gone}, EInvalidOperation);
}

}  // namespace
}  // namespace vx
