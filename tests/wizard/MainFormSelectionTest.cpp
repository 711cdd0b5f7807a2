// The selection pages of the main window: the sample packs with their sizes and the space
// they need, the dictionaries and user-interface languages, the default-language choice and
// the installer's per-file question, over the engine tests' install payload.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MainFormTestUtil.h"
#include "engine/ExistingInstallation.h"
#include "engine/Installer.h"
#include "localization/LaLocaleData.h"
#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/FormatSettings.h"
#include "rtl/ResString.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/Label.h"
#include "ui/controls/ListBox.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// A ZIP archive of empty stored entries: enough for the installer's list of file names.
std::string ZipOf(const std::vector<std::string>& Names) {
  const auto put16 = [](std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  };
  const auto put32 = [&](std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
  };
  std::string zip, directory;
  for (const std::string& name : Names) {
    const auto offset = static_cast<uint32_t>(zip.size());
    zip += "PK\x03\x04";
    put16(zip, 10);  // version needed
    put16(zip, 0);   // flags
    put16(zip, 0);   // stored
    put32(zip, 0);   // time and date
    put32(zip, 0);   // CRC-32 of nothing
    put32(zip, 0);
    put32(zip, 0);
    put16(zip, static_cast<uint32_t>(name.size()));
    put16(zip, 0);
    zip += name;
    directory += "PK\x01\x02";
    put16(directory, 20);
    put16(directory, 10);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, 0);
    put32(directory, 0);
    put32(directory, 0);
    put32(directory, 0);
    put16(directory, static_cast<uint32_t>(name.size()));
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, 0);
    put32(directory, offset);
    directory += name;
  }
  const auto start = static_cast<uint32_t>(zip.size());
  zip += directory;
  zip += "PK\x05\x06";
  put16(zip, 0);
  put16(zip, 0);
  put16(zip, static_cast<uint32_t>(Names.size()));
  put16(zip, static_cast<uint32_t>(Names.size()));
  put32(zip, static_cast<uint32_t>(directory.size()));
  put32(zip, start);
  put16(zip, 0);
  return zip;
}

// A copy of a payload module with some archives replaced, the payload while it lives; the
// payload before it comes back after.
class TEditedPayload {
 public:
  TEditedPayload(const fs::path& Source, const fs::path& Copy,
                 const std::vector<std::pair<std::u16string, std::string>>& Archives)
      : Previous_(PayloadModule()) {
    fs::copy_file(Source, Copy, fs::copy_options::overwrite_existing);
    HANDLE update = BeginUpdateResourceW(Copy.wstring().c_str(), FALSE);
    EXPECT_NE(update, nullptr) << GetLastError();
    for (const auto& [name, bytes] : Archives)
      EXPECT_TRUE(UpdateResourceW(update, L"VEXILON", AsWide(name), 0,
                                  const_cast<char*>(bytes.data()),
                                  static_cast<DWORD>(bytes.size())))
          << GetLastError();
    EXPECT_TRUE(EndUpdateResourceW(update, FALSE)) << GetLastError();
    Module_ = LoadLibraryExW(Copy.wstring().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_NE(Module_, nullptr);
    SetPayloadModule(Module_);
  }
  ~TEditedPayload() {
    SetPayloadModule(Previous_);
    if (Module_) FreeLibrary(Module_);
  }
  TEditedPayload(const TEditedPayload&) = delete;
  TEditedPayload& operator=(const TEditedPayload&) = delete;

 private:
  HMODULE Previous_;
  HMODULE Module_ = nullptr;
};

// Restores the process-wide format settings a test changed.
struct TFormatSettingsGuard {
  TFormatSettings Saved = FormatSettings();
  ~TFormatSettingsGuard() { FormatSettings() = Saved; }
};

class MainFormSelectionTest : public test::MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    MakeForm();
  }

  TCheckListBox& List(std::u16string_view Name) const {
    auto* list = Form->Control<TCheckListBox>(Name);
    EXPECT_NE(list, nullptr) << ToUtf8(std::u16string(Name));
    return *list;
  }
  TCheckListBox& Samples() const { return List(u"SamplesCheckList"); }
  TCheckListBox& Dictionaries() const { return List(u"DictionaryCheckList"); }
  TCheckListBox& Languages() const { return List(u"LanguagesCheckList"); }
  TComboBox& DefaultLanguage() const { return *Form->Control<TComboBox>(u"DefaultLanguageCombo"); }
  TButton& Button(std::u16string_view Name) const { return *Form->Control<TButton>(Name); }
  std::u16string TextOf(std::u16string_view Name) const {
    return Form->Control<TControl>(Name)->Text();
  }

  // The entry of the list whose object is Component; -1 for none.
  int EntryOf(const TLaInstallComponent* Component) const {
    return Samples().Items()->IndexOfObject(Component);
  }
  static std::u16string CodeAt(const TStringList& Items, int Index) {
    return static_cast<const TLanguageCode*>(Items.Objects(Index))->Code;
  }
  // The codes of a list's entries, in list order.
  static std::vector<std::u16string> Codes(const TStringList& Items) {
    std::vector<std::u16string> codes;
    for (int i = 0; i < Items.Count(); ++i) codes.push_back(CodeAt(Items, i));
    return codes;
  }
  static int IndexOfCode(const TStringList& Items, std::u16string_view Code) {
    for (int i = 0; i < Items.Count(); ++i)
      if (CodeAt(Items, i) == Code) return i;
    return -1;
  }

  TLaVisibleComponent* Sample(std::u16string_view Name) const {
    auto* component = dynamic_cast<TLaVisibleComponent*>((*Form)->Installer()->FindComponent(Name));
    EXPECT_NE(component, nullptr) << ToUtf8(std::u16string(Name));
    return component;
  }

  // Known sizes: the application 1.2 MB of the hidden components, the packs 3, 2 and
  // 1.04 MB; the shared samples (installed with any pack) are not counted.
  void SetSizes() {
    TInstaller& installer = *(*Form)->Installer();
    for (int i = 0; i < installer.ComponentCount(); ++i) {
      TLaInstallComponent* component = installer.Components(i);
      component->Size = dynamic_cast<TLaHiddenComponent*>(component) ? 0 : 5'000'000;
    }
    installer.FindComponent(u"APPLICATION")->Size = 1'200'000;
    Sample(u"NET")->Size = 3'000'000;
    Sample(u"XML")->Size = 2'000'000;
    Sample(u"VCL")->Size = 1'040'000;
  }

  static std::u16string SpaceRequired(const char16_t* Megabytes) {
    return StringReplaceAll(LoadResString(res::SSpaceRequired), u"%0.1f", Megabytes);
  }

  // The free space the form is told, and the directories it asked about.
  void TellFreeSpace(int64_t Bytes) {
    Asked.clear();
    (*Form)->FreeSpaceOf = [this, Bytes](const std::u16string& Directory) {
      Asked.push_back(Directory);
      return Bytes;
    };
  }
  void SetInstallDirectory(const std::u16string& Text) {
    Form->Control<TEdit>(u"InstallDirectoryEdit")->SetText(Text);
  }

  std::vector<std::u16string> Asked;
};

TEST_F(MainFormSelectionTest, SamplesListThePacksWithAnArchiveCheckedWithTheirCaptionAndSize) {
  TInstaller& installer = *(*Form)->Installer();
  int offered = 0;
  for (int i = 0; i < installer.SampleComponentCount(); ++i) {
    TLaVisibleComponent* component = installer.SampleComponents(i);
    SCOPED_TRACE(ToUtf8(component->ResourceName));
    const int entry = EntryOf(component);
    if (!component->HasArchive()) {
      EXPECT_EQ(entry, -1);
      EXPECT_FALSE(component->Selected) << "nothing to install";
      continue;
    }
    ++offered;
    ASSERT_GE(entry, 0);
    EXPECT_TRUE(Samples().Checked(entry));
    EXPECT_EQ(Samples().Items()->Strings(entry),
              component->Caption + u"\t" +
                  Format(LoadResString(res::SSampleSize), {(component->Size + 999) / 1000}));
  }
  EXPECT_EQ(offered, 3);  // NET, XML and VCL
  EXPECT_EQ(Samples().Items()->Count(), 3);
}

// Rounded up, as Explorer does: a pack that is not empty never shows as "0 KB".
TEST_F(MainFormSelectionTest, SampleSizesAreWholeDecimalKilobytesRoundedUp) {
  const struct {
    int64_t Bytes;
    const char16_t* Kilobytes;
  } rows[] = {
      {0, u"0"},
      {1, u"1"},
      {999, u"1"},
      {1000, u"1"},
      {1001, u"2"},
      {12'345'678, u"12346"},
      {5'000'000'000, u"5000000"},
  };
  TLaVisibleComponent* net = Sample(u"NET");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Bytes);
    net->Size = row.Bytes;
    (*Form)->FillSamples();
    const std::u16string text = Samples().Items()->Strings(EntryOf(net));
    EXPECT_EQ(text.substr(text.find(u'\t') + 1),
              StringReplaceAll(LoadResString(res::SSampleSize), u"%d", row.Kilobytes));
  }
}

TEST_F(MainFormSelectionTest, RequiredSpaceFallsAsSamplesAreUnchecked) {
  SetSizes();
  TCheckListBox& samples = Samples();
  samples.SetItemIndex(0);
  (*Form)->UpdateSamples();
  EXPECT_EQ((*Form)->RequiredSpace(), 7'240'000);
  EXPECT_EQ(TextOf(u"SpaceRequiredLabel"), SpaceRequired(u"7.3"));
  EXPECT_FALSE(Button(u"SamplesCheckAllButton").Enabled());
  EXPECT_TRUE(Button(u"SamplesUncheckAllButton").Enabled());

  // The user's click on the box of the .NET pack.
  ASSERT_TRUE(samples.ClickCheck(EntryOf(Sample(u"NET"))));
  EXPECT_EQ((*Form)->RequiredSpace(), 4'240'000);
  EXPECT_EQ(TextOf(u"SpaceRequiredLabel"), SpaceRequired(u"4.3"));
  EXPECT_TRUE(Button(u"SamplesCheckAllButton").Enabled());
  EXPECT_TRUE(Button(u"SamplesUncheckAllButton").Enabled());
  // What the installer will be handed agrees.
  for (int i = 0; i < samples.Items()->Count(); ++i)
    static_cast<TLaVisibleComponent*>(samples.Items()->Objects(i))->Selected = samples.Checked(i);
  EXPECT_EQ((*Form)->Installer()->RequiredSpace(), (*Form)->RequiredSpace());

  Button(u"SamplesUncheckAllButton").Click();
  EXPECT_EQ((*Form)->RequiredSpace(), 1'200'000);
  EXPECT_EQ(TextOf(u"SpaceRequiredLabel"), SpaceRequired(u"1.2"));
  EXPECT_TRUE(Button(u"SamplesCheckAllButton").Enabled());
  EXPECT_FALSE(Button(u"SamplesUncheckAllButton").Enabled());

  Button(u"SamplesCheckAllButton").Click();
  EXPECT_EQ((*Form)->RequiredSpace(), 7'240'000);
  for (int i = 0; i < samples.Items()->Count(); ++i) EXPECT_TRUE(samples.Checked(i));
  EXPECT_FALSE(Button(u"SamplesCheckAllButton").Enabled());
}

// Rounded up to a tenth: a payload of small files never needs "0.0 MB".
TEST_F(MainFormSelectionTest, SpaceRequiredIsRoundedUpToATenth) {
  SetSizes();
  Button(u"SamplesUncheckAllButton").Click();
  const struct {
    int64_t Bytes;
    const char16_t* Megabytes;
  } rows[] = {{0, u"0.0"}, {1, u"0.1"}, {100'000, u"0.1"}, {100'001, u"0.2"}, {1'200'000, u"1.2"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Bytes);
    (*Form)->Installer()->FindComponent(u"APPLICATION")->Size = row.Bytes;
    (*Form)->UpdateSamples();
    EXPECT_EQ(TextOf(u"SpaceRequiredLabel"), SpaceRequired(row.Megabytes));
  }
}

TEST_F(MainFormSelectionTest, SpaceRequiredUsesTheDecimalSeparatorOfTheLanguage) {
  SetSizes();
  TFormatSettingsGuard guard;
  FormatSettings().DecimalSeparator = u',';
  (*Form)->UpdateSamples();
  EXPECT_EQ(TextOf(u"SpaceRequiredLabel"), SpaceRequired(u"7,3"));
}

TEST_F(MainFormSelectionTest, DescriptionFollowsTheCurrentSample) {
  TCheckListBox& samples = Samples();
  const int vcl = EntryOf(Sample(u"VCL"));
  samples.Select(vcl);  // the user's click raises OnClick
  EXPECT_FALSE(Sample(u"VCL")->Description.empty());
  EXPECT_EQ(TextOf(u"ComponentDescriptionLabel"), Sample(u"VCL")->Description);
  samples.SetItemIndex(-1);
  (*Form)->UpdateSamples();
  EXPECT_EQ(TextOf(u"ComponentDescriptionLabel"), u"");
}

TEST_F(MainFormSelectionTest, AvailableSpaceIsThatOfTheNearestExistingDirectory) {
  // A drive letter no drive has.
  const DWORD drives = GetLogicalDrives();
  char16_t missing = u'Q';
  while (missing < u'Z' && (drives & (1u << (missing - u'A')))) ++missing;
  const std::u16string dir = Dir.u16string();
  const struct {
    std::u16string Text;
    int64_t Expected;
    std::u16string AskedFor;  // "" when the system is not asked
  } rows[] = {
      {dir + u"\\Vexilon 2008\\Sub", 123'456'789, dir},
      {dir + u"\\Vexilon 2008\\", 123'456'789, dir},
      {dir, 123'456'789, dir},
      {u"", -1, u""},
      {u"Vexilon 2008", -1, u""},
      {u"..\\Vexilon 2008\\Sub", -1, u""},
      {u"C:Vexilon 2008", -1, u""},
      {std::u16string(1, missing) + u":\\Vexilon 2008\\Sub", -1, u""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(ToUtf8(row.Text));
    TellFreeSpace(123'456'789);
    SetInstallDirectory(row.Text);
    EXPECT_EQ((*Form)->AvailableSpace(), row.Expected);
    if (row.AskedFor.empty())
      EXPECT_TRUE(Asked.empty());
    else
      EXPECT_EQ(Asked, std::vector<std::u16string>{row.AskedFor});
  }
  // The system that does not say.
  TellFreeSpace(-1);
  SetInstallDirectory(dir + u"\\Vexilon 2008");
  EXPECT_EQ((*Form)->AvailableSpace(), -1);
}

TEST_F(MainFormSelectionTest, AvailableSpaceAsksTheSystem) {
  EXPECT_GT(TMainForm::VolumeFreeSpace(Dir.u16string()), 0);
  SetInstallDirectory(Dir.u16string() + u"\\Vexilon 2008");
  // Other programs write to the same volume meanwhile: the form's figure lies between the
  // system's answers just before and just after, give or take what they wrote in between.
  const int64_t before = TMainForm::VolumeFreeSpace(Dir.u16string());
  const int64_t available = (*Form)->AvailableSpace();
  const int64_t after = TMainForm::VolumeFreeSpace(Dir.u16string());
  const int64_t slack = 256 * 1024 * 1024;
  EXPECT_GE(available, std::min(before, after) - slack);
  EXPECT_LE(available, std::max(before, after) + slack);
  EXPECT_EQ(TMainForm::VolumeFreeSpace(Dir.u16string() + u"\\missing"), -1);
}

// The samples page shows the space needed but never keeps the user: when the program alone
// does not fit, no choice there would help. Free space is checked where the destination is
// chosen, where another drive can be.
TEST_F(MainFormSelectionTest, SpaceIsCheckedWhereTheDestinationIsChosen) {
  SetInstallDirectory(Dir.u16string() + u"\\Vexilon 2008");
  SetSizes();
  for (int i = 0; i < 3 && Form->Page() < pgSamples; ++i) Form->Next();
  ASSERT_EQ(Form->Page(), pgSamples);
  TellFreeSpace(1'000);
  EXPECT_EQ(TextOf(u"SpaceRequiredLabel"), SpaceRequired(u"7.3"));
  Form->Next();
  EXPECT_EQ(Form->Page(), pgDictionary) << "no choice on the samples page would make room";
  EXPECT_TRUE(Form->Messages.empty());
  for (int i = 0; i < 3 && Form->Page() < pgDestination; ++i) Form->Next();
  ASSERT_EQ(Form->Page(), pgDestination);
  Form->Next();
  EXPECT_EQ(Form->Page(), pgDestination);
  ASSERT_EQ(Form->Messages.size(), 1u);
  EXPECT_EQ(Form->Messages[0].Text.rfind(u"There is not enough free disk space on ", 0), 0u)
      << ToUtf8(Form->Messages[0].Text);
}

TEST_F(MainFormSelectionTest, RecentListChoiceOnlyBeforeTheSettingsFileExists) {
  // The settings file goes to the installation directory here (no personal directory).
  (*Form)->Installer()->SetInstallDirectory(Dir.u16string());
  auto* check = Form->Control<TCheckBox>(u"AddSamplesToRecentListCheck");
  auto* required = Form->Control<TLabel>(u"SpaceRequiredLabel");
  auto* available = Form->Control<TLabel>(u"SpaceAvailableLabel");
  auto* group = Form->Control<TGroupBox>(u"SamplesDescriptionGroup");
  const int checkTop = check->Top(), listTop = Samples().Top();
  const int spacing = 5;  // two thirds of the dialog spacing, in the form's units
  for (bool exists : {false, true, false}) {
    SCOPED_TRACE(exists ? "settings file exists" : "no settings file");
    if (exists)
      Put("Vexilon.vxo", "");
    else
      fs::remove(Dir / "Vexilon.vxo");
    (*Form)->LayoutSamplesPage();
    EXPECT_EQ(check->Visible(), !exists);
    EXPECT_EQ(check->Top(), checkTop);
    const int expectedTop = exists ? checkTop : checkTop - required->Height() - spacing;
    EXPECT_EQ(required->Top(), expectedTop);
    EXPECT_EQ(available->Top(), expectedTop);
    EXPECT_EQ(group->Top(), expectedTop - group->Height() - spacing);
    EXPECT_EQ(Samples().Top(), listTop);
    EXPECT_EQ(Samples().Height(), group->Top() - listTop - spacing);
  }
}

TEST_F(MainFormSelectionTest, DictionariesAndLanguagesComeFromTheFilesCheckedEnglishFixed) {
  const TStringList& dictionaries = *Dictionaries().Items();
  const std::vector<std::u16string> dictionaryCodes = Codes(dictionaries);
  EXPECT_EQ(dictionaries.Count(), 2);
  EXPECT_GE(IndexOfCode(dictionaries, u"de"), 0);
  EXPECT_GE(IndexOfCode(dictionaries, u"fr"), 0);
  const TStringList& languages = *Languages().Items();
  const std::u16string german = LanguageCodeOfExtension(u"DEU");
  ASSERT_FALSE(german.empty());
  EXPECT_EQ(languages.Count(), 3);
  for (const std::u16string& code : {std::u16string(u"en"), german, std::u16string(u"zh.tra")})
    EXPECT_GE(IndexOfCode(languages, code), 0) << ToUtf8(code);
  for (const TCheckListBox* list : {&Dictionaries(), &Languages()})
    for (int i = 0; i < list->Items()->Count(); ++i) {
      SCOPED_TRACE(ToUtf8(CodeAt(*list->Items(), i)));
      EXPECT_EQ(list->Items()->Strings(i), LocaleDatas().CodeToName(CodeAt(*list->Items(), i)));
      EXPECT_TRUE(list->Checked(i));
      EXPECT_EQ(list->ItemEnabled(i), CodeAt(*list->Items(), i) != u"en");
    }
}

TEST_F(MainFormSelectionTest, CheckAllAndUncheckAllLeaveEnglishChecked) {
  const struct {
    const char* What;
    TCheckListBox& List;
    const char16_t* CheckAll;
    const char16_t* UncheckAll;
    int CheckedAfterUncheckAll;
  } rows[] = {
      {"dictionaries", Dictionaries(), u"DictionaryCheckAllButton", u"DictionaryUncheckAllButton",
       0},
      {"languages", Languages(), u"LanguagesCheckAllButton", u"LanguagesUncheckAllButton", 1},
  };
  const auto checked = [](const TCheckListBox& List) {
    int count = 0;
    for (int i = 0; i < List.Items()->Count(); ++i) count += List.Checked(i) ? 1 : 0;
    return count;
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.What);
    Button(row.UncheckAll).Click();
    EXPECT_EQ(checked(row.List), row.CheckedAfterUncheckAll);
    EXPECT_TRUE(Button(row.CheckAll).Enabled());
    // English still counts as checked.
    EXPECT_EQ(Button(row.UncheckAll).Enabled(), row.CheckedAfterUncheckAll > 0);
    Button(row.CheckAll).Click();
    EXPECT_EQ(checked(row.List), row.List.Items()->Count());
    EXPECT_FALSE(Button(row.CheckAll).Enabled());
    EXPECT_TRUE(Button(row.UncheckAll).Enabled());
  }
  const int english = IndexOfCode(*Languages().Items(), u"en");
  EXPECT_FALSE(Languages().ClickCheck(english)) << "English cannot be unchecked";
  EXPECT_TRUE(Languages().Checked(english));
  // A single check changes the buttons too.
  ASSERT_TRUE(Dictionaries().ClickCheck(0));
  EXPECT_TRUE(Button(u"DictionaryCheckAllButton").Enabled());
  ASSERT_TRUE(Languages().ClickCheck(IndexOfCode(*Languages().Items(), u"zh.tra")));
  EXPECT_TRUE(Button(u"LanguagesCheckAllButton").Enabled());
}

TEST_F(MainFormSelectionTest, OneEntryPerLanguageWhateverTheNumberOfFiles) {
  const TEditedPayload payload(
      EngineModule(u"payload_install"), Dir / "payload.dll",
      {{u"SPELLCHECK", ZipOf({"SpellGER.lex", "Old/SpellGER.lex", "spellger.LEX", "SpellUS.lex"})},
       {u"LANGUAGEFILES",
        ZipOf({"Vexilon.DEU", "VxTmEditor.DEU", "Vexilon.FIN", "Vexilon.EN", "Readme.txt"})}});
  (*Form)->ApplyLanguage();
  std::vector<std::u16string> dictionaries = Codes(*Dictionaries().Items());
  std::sort(dictionaries.begin(), dictionaries.end());
  EXPECT_EQ(dictionaries, (std::vector<std::u16string>{u"de", u"en-US"}));
  std::vector<std::u16string> languages = Codes(*Languages().Items());
  std::sort(languages.begin(), languages.end());
  std::vector<std::u16string> expected{u"en", LanguageCodeOfExtension(u"DEU"),
                                       LanguageCodeOfExtension(u"FIN")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(languages, expected) << "Vexilon.EN is English, which is there already";

  // In an unsorted list (where the strings do not keep out duplicates) the entries follow
  // the sorted file names.
  TCheckListBox unsorted;
  (*Form)->FillComponentLanguages(u"LANGUAGEFILES", unsorted, u"en");
  EXPECT_EQ(Codes(*unsorted.Items()),
            (std::vector<std::u16string>{u"en", LanguageCodeOfExtension(u"DEU"),
                                         LanguageCodeOfExtension(u"FIN")}));
  (*Form)->FillComponentLanguages(u"SPELLCHECK", unsorted, u"");
  EXPECT_EQ(Codes(*unsorted.Items()), (std::vector<std::u16string>{u"de", u"en-US"}));
  for (int i = 0; i < unsorted.Items()->Count(); ++i) {
    EXPECT_TRUE(unsorted.Checked(i));
    EXPECT_TRUE(unsorted.ItemEnabled(i));
  }
}

TEST_F(MainFormSelectionTest, DefaultLanguageOffersTheCheckedLanguagesAndPicksTheSetupLanguage) {
  ExtractSatellites();
  const std::u16string german = LanguageCodeOfExtension(u"DEU");
  const struct {
    const char16_t* SetupLanguage;
    std::u16string Selected;
  } rows[] = {
      {u"", u"en"},  // the built-in English
      {u"DEU", german},
      {u"FIN", u""},  // no Finnish language files: the tool's own default
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(ToUtf8(row.SetupLanguage));
    ASSERT_TRUE(SetNewLanguage(row.SetupLanguage, lfNoThreadLocale | lfNoFormatSettings, u""));
    DefaultLanguage().SetItemIndex(-1);  // nothing chosen yet
    (*Form)->UpdateDefaultLanguages();
    const TStringList& items = *DefaultLanguage().Items();
    ASSERT_EQ(items.Count(), 4);
    EXPECT_EQ(items.Strings(0), LoadResString(res::SDefaultLanguage));
    EXPECT_EQ(CodeAt(items, 0), u"");
    for (int i = 1; i < items.Count(); ++i) {
      EXPECT_EQ(items.Strings(i), Languages().Items()->Strings(i - 1));
      EXPECT_EQ(CodeAt(items, i), CodeAt(*Languages().Items(), i - 1));
    }
    EXPECT_EQ((*Form)->DefaultLanguageCode(), row.Selected);
  }

  // Only checked languages are offered; German unchecked while German is the setup's.
  ASSERT_TRUE(SetNewLanguage(u"DEU", lfNoThreadLocale | lfNoFormatSettings, u""));
  ASSERT_TRUE(Languages().ClickCheck(IndexOfCode(*Languages().Items(), german)));
  EXPECT_EQ(IndexOfCode(*DefaultLanguage().Items(), german), -1);
  EXPECT_EQ(DefaultLanguage().Items()->Count(), 3);
  EXPECT_EQ((*Form)->DefaultLanguageCode(), u"");
  EXPECT_EQ(DefaultLanguage().ItemIndex(), 0);
}

// The user's default language stays through clicks in the language list while it is
// checked; unchecked, the choice falls back to the setup's language.
TEST_F(MainFormSelectionTest, TheChosenDefaultLanguageStaysWhileItIsChecked) {
  ExtractSatellites();
  const std::u16string german = LanguageCodeOfExtension(u"DEU");
  ASSERT_GE(Languages().Items()->Count(), 3);
  (*Form)->UpdateDefaultLanguages();
  ASSERT_EQ((*Form)->DefaultLanguageCode(), u"en");
  const int chosen = IndexOfCode(*DefaultLanguage().Items(), german);
  ASSERT_GT(chosen, 0);
  DefaultLanguage().Pick(chosen);
  const int listed = IndexOfCode(*Languages().Items(), german);
  for (int i = 0; i < Languages().Items()->Count(); ++i) {
    Languages().Select(i);
    EXPECT_EQ((*Form)->DefaultLanguageCode(), german) << "after a click on entry " << i;
  }
  for (int i = 0; i < Languages().Items()->Count(); ++i)
    if (i != listed && Languages().ClickCheck(i)) {
      EXPECT_EQ((*Form)->DefaultLanguageCode(), german) << "after checking entry " << i;
      Languages().ClickCheck(i);
    }
  // "Default language" is a choice too.
  DefaultLanguage().Pick(0);
  Languages().Select(listed);
  EXPECT_EQ((*Form)->DefaultLanguageCode(), u"");
  DefaultLanguage().Pick(IndexOfCode(*DefaultLanguage().Items(), german));
  ASSERT_TRUE(Languages().ClickCheck(listed));
  EXPECT_EQ((*Form)->DefaultLanguageCode(), u"en");
}

TEST_F(MainFormSelectionTest, SelectDefaultLanguageTakesEitherFormOfCode) {
  const std::u16string german = LanguageCodeOfExtension(u"DEU");
  const struct {
    std::u16string Code;
    std::u16string Selected;
    int Index;  // -1 for none, 0 for "Default language", 1 for an entry of that code
  } rows[] = {
      {u"DEU", german, 1}, {german, german, 1},    {u"deu", german, 1}, {u"EN", u"en", 1},
      {u"en", u"en", 1},   {u"CHT", u"zh.tra", 1}, {u"", u"", 0},       {u"ZZZ", u"", -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(ToUtf8(row.Code));
    DefaultLanguage().SetItemIndex(0);
    (*Form)->SelectDefaultLanguage(row.Code);
    EXPECT_EQ((*Form)->DefaultLanguageCode(), row.Selected);
    if (row.Index <= 0)
      EXPECT_EQ(DefaultLanguage().ItemIndex(), row.Index);
    else
      EXPECT_GT(DefaultLanguage().ItemIndex(), 0);
  }
}

TEST_F(MainFormSelectionTest, FilterLeavesOutTheUncheckedDictionariesAndLanguages) {
  const std::u16string german = LanguageCodeOfExtension(u"DEU");
  ASSERT_TRUE(Dictionaries().ClickCheck(IndexOfCode(*Dictionaries().Items(), u"fr")));
  ASSERT_TRUE(Languages().ClickCheck(IndexOfCode(*Languages().Items(), german)));
  const struct {
    const char16_t* Resource;
    const char16_t* File;
    bool Skip;
  } rows[] = {
      {u"SPELLCHECK", u"SpellGER.lex", false},
      {u"SPELLCHECK", u"SpellFRA.lex", true},
      {u"SPELLCHECK", u"C:\\Program Files\\Vexilon 2008\\Spell\\spellfra.LEX", true},
      {u"SPELLCHECK", u"SpellXYZ.lex", false},  // no dictionary of ours
      {u"SPELLCHECK", u"SpellITA.lex", false},  // ours, but not offered
      {u"LANGUAGEFILES", u"Vexilon.DEU", true},
      {u"LANGUAGEFILES", u"C:\\Vexilon\\VxTmEditor.DEU", true},
      {u"LANGUAGEFILES", u"Vexilon.CHT", false},
      {u"LANGUAGEFILES", u"Vexilon_DEU.chm", true},
      {u"LANGUAGEFILES", u"VEXILON_deu.CHM", true},
      {u"LANGUAGEFILES", u"Vexilon_DEU_Extra.chm", true},
      {u"LANGUAGEFILES", u"Vexilon.chm", false},      // no language in the name
      {u"LANGUAGEFILES", u"Vexilon_XYZ.chm", false},  // no such language
      {u"LANGUAGEFILES", u"Vexilon.FIN", false},      // not offered
      {u"LANGUAGEFILES", u"Readme.txt", false},
      {u"APPLICATION", u"Vexilon.DEU", false},
      {u"APPLICATION", u"SpellFRA.lex", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(ToUtf8(std::u16string(row.Resource) + u" " + row.File));
    bool skip = false;
    // As the installer asks while it extracts.
    (*Form)->Installer()->OnFile((*Form)->Installer(), row.Resource, skip, row.File);
    EXPECT_EQ(skip, row.Skip);
  }
}

}  // namespace
}  // namespace vx
