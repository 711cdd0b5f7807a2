// The destination and program-folder pages over real windows: what leaving the destination
// page accepts and refuses, the personal folder proposed where the installation directory is
// read only, the questions when its boxes are unchecked, the room on every target volume,
// the "..." buttons and the start-menu folders to choose from.
#include <windows.h>

#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "MainFormTestUtil.h"
#include "localization/LaUtils.h"
#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "ui/controls/ListBox.h"
#include "win/WinString.h"
#include "wizard/LaFileEdit.h"

namespace vx {

namespace {

namespace fs = std::filesystem;

constexpr const char16_t* kPersonalFolderControls[] = {
    u"UsePersonalDirectoryLabel", u"UsePersonalDirectoryCheck",
    u"PersonalDirectoryLabel",    u"PersonalDirectoryEdit",
    u"PersonalDirectoryButton",   u"InstallSamplesToPersonalDirectoryCheck"};

std::u16string Text(int Id) {
  return LoadResString(Id);
}

std::u16string Text(int Id, const std::u16string& Argument) {
  return Format(LoadResString(Id), {Argument});
}

class DestinationTest : public test::MainFormTest {
 protected:
  TEdit* Edit(const char16_t* Name) { return Form->Control<TEdit>(Name); }
  TCheckBox* Check(const char16_t* Name) { return Form->Control<TCheckBox>(Name); }
  // What the user's typing does.
  void Type(const char16_t* Name, const std::u16string& Text) { Edit(Name)->Change(Text); }
  std::u16string Proposal() const {
    return IncludeBackslash(GetSpecialFolder(CSIDL_PERSONAL)) + u"Vexilon 2008";
  }
  std::vector<std::u16string> VisiblePersonalControls() {
    std::vector<std::u16string> visible;
    for (const char16_t* name : kPersonalFolderControls)
      if (Form->Control<TControl>(name)->Visible()) visible.push_back(name);
    return visible;
  }
};

// Without Vista there is no personal folder: only the installation directory is checked.
TEST_F(DestinationTest, LeavingThePageChecksTheInstallationDirectory) {
  Vista = false;
  Put("file.txt", "in the way");
  ASSERT_EQ(GetDriveTypeW(L"Q:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR));
  const std::u16string scratch = PathOf("");
  struct TCase {
    std::u16string Typed;
    TModalResult Answer;
    bool Accepted;
    TMsgDlgType Kind;
    std::u16string Message;  // "" when none
    std::u16string Then = u"";  // a second message, after a Yes
  };
  const auto named = [](int Id, const std::u16string& Typed, const std::u16string& What) {
    return Format(LoadResString(Id), {QuotedInMessage(Typed), What});
  };
  const TCase cases[] = {
      // Roots are asked about, and only Yes leaves; a bare drive is its root.
      {u"C:\\", mrYes, true, mtConfirmation, Text(res::SInstallToRoot, u"C:\\")},
      // A Yes still needs a root the setup may write to.
      {u"Q:\\", mrYes, false, mtConfirmation, Text(res::SInstallToRoot, u"Q:\\"),
       Text(res::SNoWriteAccess, u"Q:\\")},
      {u"C:\\", mrNo, false, mtConfirmation, Text(res::SInstallToRoot, u"C:\\")},
      {u"C:", mrYes, true, mtConfirmation, Text(res::SInstallToRoot, u"C:\\")},
      {u"\\\\nohost\\share", mrNo, false, mtConfirmation,
       Text(res::SInstallToRoot, u"\\\\nohost\\share")},
      // Whatever depends on a current directory is refused.
      {u"Vexilon 2008", mrOk, false, mtInformation, Text(res::SRelativeDirectory, u"Vexilon 2008")},
      {u"\\Vexilon 2008", mrOk, false, mtInformation,
       Text(res::SRelativeDirectory, u"\\Vexilon 2008")},
      {u"C:Vexilon", mrOk, false, mtInformation, Text(res::SRelativeDirectory, u"C:Vexilon")},
      // Missing levels are made by the installation: their nearest existing one counts.
      {scratch + u"Apps\\Deeper\\Vexilon 2008", mrOk, true, mtInformation, u""},
      {u"Q:\\Apps\\Vexilon 2008", mrOk, false, mtInformation,
       Text(res::SNoWriteAccess, u"Q:\\Apps\\Vexilon 2008")},
      {scratch + u"file.txt\\Vexilon", mrOk, false, mtInformation,
       Text(res::SNoWriteAccess, scratch + u"file.txt\\Vexilon")},
      // Devices and characters no folder name may hold are refused before anything is made.
      {scratch + u"NUL", mrOk, false, mtInformation,
       named(res::SDeviceName, scratch + u"NUL", u"NUL")},
      {scratch + u"Apps\\com1.txt\\Tool", mrOk, false, mtInformation,
       named(res::SDeviceName, scratch + u"Apps\\com1.txt\\Tool", u"com1.txt")},
      {u"\\\\.\\C:\\Tool", mrOk, false, mtInformation,
       named(res::SDeviceName, u"\\\\.\\C:\\Tool", u"C:\\Tool")},
      {scratch + u"a<b", mrOk, false, mtInformation,
       named(res::SInvalidCharacter, scratch + u"a<b", u"<")},
      {scratch + u"Apps\\a|b", mrOk, false, mtInformation,
       named(res::SInvalidCharacter, scratch + u"Apps\\a|b", u"|")},
      {scratch + u"Tool: Vexilon", mrOk, false, mtInformation,
       named(res::SInvalidCharacter, scratch + u"Tool: Vexilon", u":")},
      // Trimmed, with its dots resolved (checked after the loop: last).
      {u"  " + scratch + u"Apps\\..\\App  ", mrOk, true, mtInformation, u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Typed));
    test::TMainFormProbe& form = MakeForm();
    form->FreeSpaceOf = [](const std::u16string&) { return int64_t{-1}; };
    Type(u"InstallDirectoryEdit", c.Typed);
    form.Answers = {c.Answer};
    EXPECT_EQ(form->DestinationPageAccepted(), c.Accepted);
    if (c.Message.empty()) {
      EXPECT_TRUE(form.Messages.empty());
    } else {
      ASSERT_EQ(form.Messages.size(), c.Then.empty() ? 1u : 2u);
      EXPECT_EQ(form.Messages[0].Text, c.Message);
      EXPECT_EQ(form.Messages[0].Kind, c.Kind);
      if (!c.Then.empty()) {
        EXPECT_EQ(form.Messages[1].Text, c.Then);
      }
    }
  }
  // The write probe made nothing, and the dots were resolved.
  EXPECT_FALSE(fs::exists(Dir / "Apps"));
  EXPECT_EQ(Form->Form().InstallDirectory(), scratch + u"App");
}

// Every file of the setup must fit below the folder: the system refuses longer paths, and
// the run would fail half-way.
TEST_F(DestinationTest, AFolderTooLongForTheFilesIsRefused) {
  Vista = false;
  test::TMainFormProbe& form = MakeForm();
  form->FreeSpaceOf = [](const std::u16string&) { return int64_t{-1}; };
  size_t longest = 0;  // the deepest file below the folder, as the archives name it
  for (int i = 0; i < form->Installer()->ComponentCount(); ++i) {
    const TLaInstallComponent& c = *form->Installer()->Components(i);
    longest = std::max(longest, (c.Directory.empty() ? 0 : c.Directory.size() + 1) +
                                    c.LongestName);
  }
  ASSERT_GT(longest, std::u16string_view(u"Vexilon.exe").size());
  const std::u16string base = PathOf("");
  const size_t fits = MAX_PATH - 2 - longest;  // the separator and the final NUL
  for (const size_t length : {fits, fits + 1}) {
    SCOPED_TRACE(length);
    form.Messages.clear();
    const std::u16string typed = base + std::u16string(length - base.size(), u'x');
    Type(u"InstallDirectoryEdit", typed);
    EXPECT_EQ(form->DestinationPageAccepted(), length == fits);
    if (length == fits) {
      EXPECT_TRUE(form.Messages.empty());
    } else {
      ASSERT_EQ(form.Messages.size(), 1u);
      EXPECT_EQ(form.Messages[0].Text, Format(LoadResString(res::SPathTooLong),
                                              {QuotedInMessage(typed), static_cast<int>(fits)}));
      // Shortened in the middle: the box stays narrow, and both ends are seen.
      EXPECT_EQ(QuotedInMessage(typed),
                typed.substr(0, 18) + u"..." + std::u16string(18, u'x'));
    }
  }
}

TEST_F(DestinationTest, PersonalDirectoryIsCheckedLikeTheInstallationDirectory) {
  const std::u16string scratch = PathOf("");
  struct TCase {
    std::u16string Personal;
    bool Accepted;
    std::u16string Message;
  };
  const TCase cases[] = {
      {scratch + u"Docs\\Vexilon 2008", true, u""},
      {u"Docs", false, Text(res::SRelativeDirectory, u"Docs")},
      {u"Q:\\Docs", false, Text(res::SNoWriteAccess, u"Q:\\Docs")},
      // Never asked about as a root; written to like any directory.
      {u"C:\\", true, u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Personal));
    test::TMainFormProbe& form = MakeForm();
    form->FreeSpaceOf = [](const std::u16string&) { return int64_t{-1}; };
    Type(u"InstallDirectoryEdit", scratch + u"App");
    ASSERT_TRUE(Check(u"UsePersonalDirectoryCheck")->Checked());
    Type(u"PersonalDirectoryEdit", c.Personal);
    EXPECT_EQ(form->DestinationPageAccepted(), c.Accepted);
    ASSERT_EQ(form.Messages.size(), c.Message.empty() ? 0u : 1u);
    if (!c.Message.empty()) {
      EXPECT_EQ(form.Messages[0].Text, c.Message);
    }
  }
}

TEST_F(DestinationTest, AnEmptyProgramFolderIsNamedAfterTheDirectory) {
  Vista = false;
  struct TCase {
    std::u16string Directory;
    std::u16string Folder;  // before
    std::u16string Expected;
  };
  const TCase cases[] = {
      {PathOf("Tools") + u"\\", u"", u"Vexilon"},
      {PathOf("My Tool"), u"", u"My Tool"},
      {PathOf("My Tool"), u"Mine", u"Mine"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Directory));
    test::TMainFormProbe& form = MakeForm();
    form->FreeSpaceOf = [](const std::u16string&) { return int64_t{-1}; };
    Type(u"InstallDirectoryEdit", c.Directory);
    Edit(u"ProgramFolderEdit")->SetText(c.Folder);
    ASSERT_TRUE(form->DestinationPageAccepted());
    EXPECT_EQ(Edit(u"ProgramFolderEdit")->Text(), c.Expected);
    EXPECT_TRUE(form->FolderPageValid());
  }
}

// From Vista on, a program directory on a local drive is read only for the user: his
// settings and samples are offered the personal folder. Media that travel keep everything.
TEST_F(DestinationTest, ReadOnlyInstallationDirectoryProposesThePersonalFolder) {
  ASSERT_EQ(GetDriveTypeW(L"R:\\"), static_cast<UINT>(DRIVE_REMOVABLE));
  struct TCase {
    bool Vista;
    std::vector<std::u16string> Typed;
    bool Proposed;
  };
  const TCase cases[] = {
      {true, {u"C:\\Program Files\\Vexilon"}, true},
      {true, {u"R:\\Vexilon 2008"}, false},
      {true, {u"C:\\Program Files\\Vexilon", u"R:\\Vexilon 2008"}, false},
      {true, {u"R:\\Vexilon 2008", u"C:\\Tools"}, true},
      {false, {u"C:\\Program Files\\Vexilon"}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Typed.back()) + (c.Vista ? " Vista" : " XP"));
    Vista = c.Vista;
    test::TMainFormProbe& form = MakeForm();
    for (const std::u16string& typed : c.Typed) Type(u"InstallDirectoryEdit", typed);
    EXPECT_EQ(form->InstallDirectoryIsReadOnly(), c.Proposed);
    EXPECT_EQ(Check(u"UsePersonalDirectoryCheck")->Checked(), c.Proposed);
    EXPECT_EQ(Check(u"InstallSamplesToPersonalDirectoryCheck")->Checked(), c.Proposed);
    EXPECT_EQ(VisiblePersonalControls().size(), c.Proposed ? 6u : 0u);
    if (c.Proposed) {
      EXPECT_EQ(Edit(u"PersonalDirectoryEdit")->Text(), Proposal());
    }
    EXPECT_EQ(form->PersonalDirectory(), c.Proposed ? Proposal() : form->InstallDirectory());
    // Nothing asked: the program's own changes of the boxes are no refusal.
    EXPECT_TRUE(form.Messages.empty());
  }
}

TEST_F(DestinationTest, UncheckingAPersonalFolderBoxAsksFirst) {
  const std::u16string settings =
      Text(res::SReadOnlySettings) + u"\r\n" + Text(res::SUsePersonalInstead);
  const std::u16string samples =
      Text(res::SReadOnlySamples) + u"\r\n" + Text(res::SUsePersonalInstead);
  struct TCase {
    const char16_t* Box;
    TModalResult Answer;
    const std::u16string& Question;
    bool SettingsChecked, SamplesChecked;
    size_t Visible;  // personal-folder controls still shown
  };
  const TCase cases[] = {
      {u"UsePersonalDirectoryCheck", mrYes, settings, true, true, 6},
      // Only the box and its explanation stay, to check it again.
      {u"UsePersonalDirectoryCheck", mrNo, settings, false, false, 2},
      {u"InstallSamplesToPersonalDirectoryCheck", mrYes, samples, true, true, 6},
      {u"InstallSamplesToPersonalDirectoryCheck", mrNo, samples, true, false, 6},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Box) + (c.Answer == mrYes ? " Yes" : " No"));
    test::TMainFormProbe& form = MakeForm();
    Type(u"InstallDirectoryEdit", u"C:\\Program Files\\Vexilon");
    ASSERT_TRUE(Check(c.Box)->Checked());
    form.Answers = {c.Answer};
    Check(c.Box)->SetChecked(false);
    ASSERT_EQ(form.Messages.size(), 1u);
    EXPECT_EQ(form.Messages[0].Text, c.Question);
    EXPECT_EQ(form.Messages[0].Kind, mtConfirmation);
    EXPECT_EQ(Check(u"UsePersonalDirectoryCheck")->Checked(), c.SettingsChecked);
    EXPECT_EQ(Check(u"InstallSamplesToPersonalDirectoryCheck")->Checked(), c.SamplesChecked);
    EXPECT_EQ(VisiblePersonalControls().size(), c.Visible);
  }
}

TEST_F(DestinationTest, PersonalDirectoryTheUserEditedIsKept) {
  test::TMainFormProbe& form = MakeForm();
  TEdit* personal = Edit(u"PersonalDirectoryEdit");
  Type(u"InstallDirectoryEdit", u"C:\\Apps\\Vexilon 2008");
  ASSERT_EQ(personal->Text(), Proposal());
  // What the program put there is replaced by the proposal again.
  personal->SetText(u"C:\\Set by the program");
  Type(u"InstallDirectoryEdit", u"C:\\Apps\\Vexilon");
  EXPECT_EQ(personal->Text(), Proposal());
  // What the user typed stays, whatever he types in the installation directory.
  Type(u"PersonalDirectoryEdit", u"C:\\Mine");
  Type(u"InstallDirectoryEdit", u"C:\\Apps\\Vexilon 2008 New");
  EXPECT_EQ(personal->Text(), u"C:\\Mine");
  EXPECT_EQ(form->PersonalDirectory(), u"C:\\Mine");
  // Empty, it keeps the page from being left.
  EXPECT_TRUE(form->DestinationPageValid());
  Type(u"PersonalDirectoryEdit", u"");
  EXPECT_FALSE(form->DestinationPageValid());
  Type(u"InstallDirectoryEdit", u"C:\\Apps\\Other");
  EXPECT_EQ(personal->Text(), u"");
  Type(u"InstallDirectoryEdit", u"R:\\Vexilon 2008");
  EXPECT_TRUE(form->DestinationPageValid());
  Type(u"InstallDirectoryEdit", u"  ");
  EXPECT_FALSE(form->DestinationPageValid());
}

// The samples may go to another volume than the program: each volume needs room for what
// goes there.
TEST_F(DestinationTest, SpaceIsCheckedOnEveryTargetVolume) {
  ASSERT_EQ(GetDriveTypeW(L"R:\\"), static_cast<UINT>(DRIVE_REMOVABLE));
  constexpr int64_t kUnknown = -1, kPlenty = int64_t{1} << 40;
  struct TCase {
    std::u16string Personal;  // "" for samples beside the program
    int64_t FreeC, FreeR;
    std::u16string Full;  // the volume said to be full, "" when accepted
  };
  // The program needs 1000 bytes, the samples 500.
  const TCase cases[] = {
      {u"", 1500, kPlenty, u""},
      {u"", 1499, kPlenty, u"C:\\"},
      {u"", kUnknown, kPlenty, u""},
      {u"R:\\Documents\\Vexilon 2008", 1000, 500, u""},
      {u"R:\\Documents\\Vexilon 2008", 999, kPlenty, u"C:\\"},
      {u"R:\\Documents\\Vexilon 2008", kPlenty, 499, u"R:\\"},
      {u"R:\\Documents\\Vexilon 2008", kPlenty, kUnknown, u""},
      // Both on one volume: their sum counts.
      {PathOf("Documents"), 1499, kPlenty, u"C:\\"},
      {PathOf("Documents"), 1500, kPlenty, u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Personal) + " " + std::to_string(c.FreeC));
    test::TMainFormProbe& form = MakeForm();
    std::vector<std::u16string> asked;
    form->FreeSpaceOf = [&](const std::u16string& Directory) {
      asked.push_back(Directory);
      return UpperCase(Directory.substr(0, 1)) == u"R" ? c.FreeR : c.FreeC;
    };
    TInstaller& installer = *form->Installer();
    auto* list = form.Control<TCheckListBox>(u"SamplesCheckList");
    bool program = false, samples = false;
    for (int i = 0; i < installer.ComponentCount(); ++i) {
      TLaInstallComponent* component = installer.Components(i);
      component->Size = 0;
      if (!program && dynamic_cast<TLaHiddenComponent*>(component)) {
        component->Size = 1000;
        program = true;
      } else if (!samples && dynamic_cast<TLaVisibleComponent*>(component)) {
        component->Size = 500;
        const int index = list->Items()->IndexOfObject(component);
        if (index >= 0) list->SetChecked(index, true);
        component->Selected = true;
        samples = true;
      }
    }
    ASSERT_TRUE(program && samples);
    Type(u"InstallDirectoryEdit", PathOf("App"));
    if (c.Personal.empty()) {
      Check(u"UsePersonalDirectoryCheck")->SetChecked(false);
    } else {
      Type(u"PersonalDirectoryEdit", c.Personal);
    }
    // Unchecking the personal folder asked first.
    form.Messages.clear();
    EXPECT_EQ(form->SpaceAccepted(), c.Full.empty());
    if (c.Full.empty()) {
      EXPECT_TRUE(form.Messages.empty());
    } else {
      ASSERT_EQ(form.Messages.size(), 1u);
      EXPECT_EQ(form.Messages[0].Text, Text(res::SNotEnoughSpaceOn, c.Full));
    }
    // Asked about directories that exist.
    for (const std::u16string& directory : asked) EXPECT_TRUE(DirectoryExists(directory));
  }
}

TEST_F(DestinationTest, BrowseButtonsStartAtTheDirectoryOrItsParent) {
  const std::u16string scratch = PathOf("");
  struct TCase {
    const char16_t* Edit;
    std::u16string Text;
    std::vector<std::u16string> Chosen;  // none: cancelled
    std::u16string Start, After;
  };
  const TCase cases[] = {
      {u"InstallDirectoryEdit", PathOf("Sub"), {PathOf("Picked")}, PathOf("Sub"), PathOf("Picked")},
      {u"InstallDirectoryEdit",
       PathOf("Missing\\Vexilon"),
       {},
       PathOf("Missing"),
       PathOf("Missing\\Vexilon")},
      {u"PersonalDirectoryEdit",
       PathOf("Missing\\Vexilon"),
       {PathOf("Sub")},
       PathOf("Missing"),
       PathOf("Sub")},
  };
  fs::create_directories(Dir / "Sub");
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Text));
    test::TMainFormProbe& form = MakeForm();
    Type(u"InstallDirectoryEdit", u"C:\\Program Files\\Vexilon");
    Edit(c.Edit)->SetText(c.Text);
    form.BrowseAnswers.assign(c.Chosen.begin(), c.Chosen.end());
    if (std::u16string(c.Edit) == u"InstallDirectoryEdit") {
      form->InstallDirectoryButtonClick(nullptr);
    } else {
      form->PersonalDirectoryButtonClick(nullptr);
    }
    EXPECT_EQ(form.Browsed, std::vector<std::u16string>{c.Start});
    EXPECT_EQ(Edit(c.Edit)->Text(), c.After);
  }
}

// Entries of a start-menu folder made for one test and removed after it.
class TStartMenuEntries {
 public:
  ~TStartMenuEntries() {
    for (auto it = Made_.rbegin(); it != Made_.rend(); ++it) {
      SetFileAttributesW(AsWide(*it), FILE_ATTRIBUTE_NORMAL);
      if (!RemoveDirectoryW(AsWide(*it))) DeleteFileW(AsWide(*it));
    }
  }
  void Folder(int Csidl, const std::u16string& Name) {
    const std::u16string path = IncludeBackslash(GetSpecialFolder(Csidl)) + Name;
    ForceDirectoryPath(path);
    Made_.push_back(path);
  }
  void File(int Csidl, const std::u16string& Name, DWORD Attributes = FILE_ATTRIBUTE_NORMAL) {
    const std::u16string path = IncludeBackslash(GetSpecialFolder(Csidl)) + Name;
    ForceDirectoryPath(GetSpecialFolder(Csidl));
    std::ofstream(fs::path(path), std::ios::binary) << "link";
    Made_.push_back(path);
    SetFileAttributesW(AsWide(path), Attributes);
  }

 private:
  std::vector<std::u16string> Made_;
};

TEST_F(DestinationTest, ExistingFoldersAreTheStartMenusEntries) {
  TStartMenuEntries entries;
  entries.Folder(CSIDL_PROGRAMS, u"VxDest Folder");
  entries.File(CSIDL_PROGRAMS, u"VxDest Tool.lnk");
  entries.File(CSIDL_PROGRAMS, u"VxDest Two.Points.lnk");
  entries.File(CSIDL_PROGRAMS, u"VxDest Hidden.lnk", FILE_ATTRIBUTE_HIDDEN);
  entries.File(CSIDL_PROGRAMS, u"VxDest System.lnk", FILE_ATTRIBUTE_SYSTEM);
  // Everyone's after the user's, and a name the list has already is not repeated.
  entries.Folder(CSIDL_COMMON_PROGRAMS, u"VxDest AAA Common");
  entries.File(CSIDL_COMMON_PROGRAMS, u"vxdest folder.lnk");
  test::TMainFormProbe& form = MakeForm();

  auto* list = form.Control<TListBox>(u"ExistingFoldersList");
  std::vector<std::u16string> ours;
  for (int i = 0; i < list->Items()->Count(); ++i)
    if (list->Items()->Strings(i).rfind(u"VxDest", 0) == 0 ||
        list->Items()->Strings(i).rfind(u"vxdest", 0) == 0)
      ours.push_back(list->Items()->Strings(i));
  ASSERT_EQ(ours.size(), 4u);
  std::vector<std::u16string> users(ours.begin(), ours.begin() + 3);
  std::sort(users.begin(), users.end());
  EXPECT_EQ(users,
            (std::vector<std::u16string>{u"VxDest Folder", u"VxDest Tool", u"VxDest Two.Points"}));
  EXPECT_EQ(ours[3], u"VxDest AAA Common");

  // Clicking an entry names the program folder after it.
  const int index = list->Items()->IndexOf(u"VxDest Tool");
  ASSERT_GE(index, 0);
  list->Select(index);
  EXPECT_EQ(form.Control<TEdit>(u"ProgramFolderEdit")->Text(), u"VxDest Tool");
  form->SetProgramFolder(u"");
  EXPECT_EQ(form.Control<TEdit>(u"ProgramFolderEdit")->Text(), u"Vexilon");
}

}  // namespace

}  // namespace vx
