// The selection pages: samples with their sizes, dictionaries, user-interface languages.
#include <windows.h>

#include <memory>
#include <vector>

#include "engine/ExistingInstallation.h"
#include "localization/LaLocaleData.h"
#include "localization/LaResource.h"
#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/Label.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/Screen.h"
#include "win/WinString.h"
#include "wizard/MainForm.h"

namespace vx {

namespace {

// Sizes on these pages are decimal: a kilobyte is 1000 bytes, a megabyte 1,000,000. They are
// rounded up, as Explorer does: a size that is not zero never shows as zero, and the space
// needed is never understated.
constexpr int64_t kKilobyte = 1000;
constexpr int64_t kTenthOfAMegabyte = 100'000;

int64_t KilobytesUp(int64_t Bytes) {
  return Bytes <= 0 ? 0 : (Bytes - 1) / kKilobyte + 1;
}

double MegabytesUpToATenth(int64_t Bytes) {
  return Bytes <= 0 ? 0.0 : static_cast<double>((Bytes - 1) / kTenthOfAMegabyte + 1) / 10;
}

// Adds an entry carrying Code to an owning list; the list takes the code object.
int AddCode(TStringList& Items, std::u16string Text, const std::u16string& Code) {
  auto object = std::make_unique<TLanguageCode>(Code);
  const int index = Items.AddObject(std::move(Text), object.get());
  object.release();
  return index;
}

const std::u16string& CodeOf(const TStringList& Items, int Index) {
  return static_cast<const TLanguageCode*>(Items.Objects(Index))->Code;
}

int CheckedCount(const TCheckListBox& List) {
  int checked = 0;
  for (int i = 0; i < List.Items()->Count(); ++i)
    if (List.Checked(i)) ++checked;
  return checked;
}

// Check all while something is unchecked, Uncheck all while something is checked.
void UpdateCheckButtons(const TCheckListBox* List, TButton* CheckAll, TButton* UncheckAll) {
  if (!List) return;
  const int checked = CheckedCount(*List);
  if (CheckAll) CheckAll->SetEnabled(checked < List->Items()->Count());
  if (UncheckAll) UncheckAll->SetEnabled(checked > 0);
}

// Sets the check of every entry, or of every entry the user may change.
void CheckEntries(TCheckListBox* List, bool Checked, bool OnlyEnabled) {
  if (!List) return;
  for (int i = 0; i < List->Items()->Count(); ++i)
    if (!OnlyEnabled || List->ItemEnabled(i)) List->SetChecked(i, Checked);
}

// The setup's languages are Windows codes ("DEU", "CHT", "EN" for the built-in English, ""
// for it too); the language lists hold locale codes ("de", "zh.tra"). Both compare in the
// lists' form.
std::u16string SetupLanguageToCode(std::u16string_view Code) {
  if (Code.empty()) return u"en";
  std::u16string code = LanguageCodeOfExtension(AnsiUpperCase(Code));
  return code.empty() ? std::u16string(Code) : code;
}

bool SameCode(std::u16string_view ListCode, std::u16string_view Code) {
  return SameText(ListCode, Code) || SameText(ListCode, SetupLanguageToCode(Code));
}

std::u16string NameOfFile(std::u16string_view FileName) {
  const size_t slash = FileName.find_last_of(u"\\/");
  return std::u16string(slash == std::u16string_view::npos ? FileName : FileName.substr(slash + 1));
}

// A fully qualified path: "X:\..." or "\\server\share...". Anything else would be resolved
// against the current directory, which says nothing about where the installation goes.
bool IsFullyQualified(std::u16string_view Path) {
  const auto separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
  if (Path.size() >= 3 && Path[1] == u':' && separator(Path[2])) return true;
  return Path.size() >= 3 && separator(Path[0]) && separator(Path[1]) && !separator(Path[2]);
}

// The directory above Path: "C:\a\b" gives "C:\a", "C:\a" gives "C:\"; "" when there is
// none above (a drive's root, a bare server name).
std::u16string ParentDirectory(std::u16string_view Path) {
  while (Path.size() > 1 && (Path.back() == u'\\' || Path.back() == u'/')) Path.remove_suffix(1);
  const size_t slash = Path.find_last_of(u"\\/");
  if (slash == std::u16string_view::npos || slash < 2) return {};
  std::u16string parent(Path.substr(0, slash));
  if (parent.size() == 2 && parent[1] == u':') parent += u'\\';
  return parent;
}

// The component of a samples entry (the installer owns it).
TLaVisibleComponent* SampleOf(const TCheckListBox& List, int Index) {
  return static_cast<TLaVisibleComponent*>(List.Items()->Objects(Index));
}

}  // namespace

int64_t TMainForm::VolumeFreeSpace(const std::u16string& Directory) {
  ULARGE_INTEGER available{}, total{}, free{};
  if (!GetDiskFreeSpaceExW(AsWide(IncludeBackslash(Directory)), &available, &total, &free))
    return -1;
  return static_cast<int64_t>(available.QuadPart);
}

void TMainForm::FillSamples() {
  auto* list = Control<TCheckListBox>(u"SamplesCheckList");
  if (!list) return;
  TStringList& items = *list->Items();
  // The entries point at the installer's components.
  items.SetOwnsObjects(false);
  items.Clear();
  if (!Installer_) return;
  const std::u16string sizeFormat = LoadResString(res::SSampleSize);
  {
    // The window is filled once, with every entry.
    const TStringListUpdate update(items);
    for (int i = 0; i < Installer_->SampleComponentCount(); ++i) {
      TLaVisibleComponent* component = Installer_->SampleComponents(i);
      if (!component->HasArchive()) {
        component->Selected = false;
        continue;
      }
      // The size stands right-aligned in its column: the list draws the text after a tab
      // there.
      items.AddObject(
          component->Caption + u"\t" + Format(sizeFormat, {KilobytesUp(component->Size)}),
          component);
    }
  }
  for (int i = 0; i < items.Count(); ++i) list->SetChecked(i, true);
}

void TMainForm::FillComponentLanguages(const std::u16string& Name, TCheckListBox& List,
                                       const std::u16string& FirstCode) {
  TStringList& items = *List.Items();
  items.SetOwnsObjects(true);
  items.Clear();
  {
    // The window is filled once, with every entry.
    const TStringListUpdate update(items);
    std::vector<std::u16string> codes;
    const auto add = [&](const std::u16string& Code) {
      for (const std::u16string& code : codes)
        if (code == Code) return;
      codes.push_back(Code);
      AddCode(items, LocaleDatas().CodeToName(Code, Code), Code);
    };
    if (!FirstCode.empty()) add(FirstCode);
    if (TLaInstallComponent* component = Installer_ ? Installer_->FindComponent(Name) : nullptr) {
      TStringList files;
      component->GetFileNames(files);
      files.Sort();
      const bool dictionaries = SameText(Name, u"SPELLCHECK");
      for (int i = 0; i < files.Count(); ++i) {
        const std::u16string code = dictionaries ? DictionaryLanguageCode(files.Strings(i))
                                                 : LanguageCodeOfFile(files.Strings(i));
        if (!code.empty()) add(code);
      }
    }
  }
  // Everything is offered checked; the first language is always installed, so its check
  // cannot be taken away.
  for (int i = 0; i < items.Count(); ++i) {
    List.SetChecked(i, true);
    if (!FirstCode.empty() && CodeOf(items, i) == FirstCode) List.SetItemEnabled(i, false);
  }
}

int64_t TMainForm::RequiredSpace() const {
  int64_t total = 0;
  if (Installer_)
    for (int i = 0; i < Installer_->ComponentCount(); ++i)
      if (const auto* hidden = dynamic_cast<const TLaHiddenComponent*>(Installer_->Components(i)))
        total += hidden->Size;
  if (const auto* list = Control<TCheckListBox>(u"SamplesCheckList"))
    for (int i = 0; i < list->Items()->Count(); ++i)
      if (list->Checked(i)) total += SampleOf(*list, i)->Size;
  return total;
}

void TMainForm::UpdateSamples() {
  auto* list = Control<TCheckListBox>(u"SamplesCheckList");
  if (!list) return;
  // %f writes the decimal separator of the format settings, which follow the setup language.
  SetCaptionOf(u"SpaceRequiredLabel", Format(LoadResString(res::SSpaceRequired),
                                             {MegabytesUpToATenth(RequiredSpace())}));
  const int index = list->ItemIndex();
  SetCaptionOf(u"ComponentDescriptionLabel", index >= 0 && index < list->Items()->Count()
                                                 ? SampleOf(*list, index)->Description
                                                 : std::u16string());
  UpdateCheckButtons(list, Control<TButton>(u"SamplesCheckAllButton"),
                     Control<TButton>(u"SamplesUncheckAllButton"));
}

void TMainForm::UpdateDictionaryButtons() {
  UpdateCheckButtons(Control<TCheckListBox>(u"DictionaryCheckList"),
                     Control<TButton>(u"DictionaryCheckAllButton"),
                     Control<TButton>(u"DictionaryUncheckAllButton"));
}

void TMainForm::UpdateLanguageButtons() {
  UpdateCheckButtons(Control<TCheckListBox>(u"LanguagesCheckList"),
                     Control<TButton>(u"LanguagesCheckAllButton"),
                     Control<TButton>(u"LanguagesUncheckAllButton"));
}

void TMainForm::UpdateDefaultLanguages() {
  auto* combo = Control<TComboBox>(u"DefaultLanguageCombo");
  if (!combo) return;
  TStringList& items = *combo->Items();
  // The choice made so far stays while its language is still checked ("Default language"
  // always is); the first time, and when its language was unchecked, the setup's language.
  const bool chosen = combo->ItemIndex() >= 0 && combo->ItemIndex() < items.Count();
  const std::u16string previous = DefaultLanguageCode();
  items.SetOwnsObjects(true);
  items.Clear();
  AddCode(items, LoadResString(res::SDefaultLanguage), u"");
  // Without a satellite the setup speaks its built-in English, whatever language its own
  // resources are tagged with ("ENU").
  const std::u16string current =
      IsLanguageFileLoaded() ? SetupLanguageToCode(GetCurrentLanguage()) : u"en";
  int selected = 0;
  int kept = chosen && previous.empty() ? 0 : -1;
  if (const auto* list = Control<TCheckListBox>(u"LanguagesCheckList")) {
    const TStringList& languages = *list->Items();
    for (int i = 0; i < languages.Count(); ++i) {
      if (!list->Checked(i)) continue;
      const std::u16string& code = CodeOf(languages, i);
      const int index = AddCode(items, languages.Strings(i), code);
      if (SameText(code, current)) selected = index;
      if (chosen && SameText(code, previous)) kept = index;
    }
  }
  combo->SetItemIndex(kept >= 0 ? kept : selected);
}

std::u16string TMainForm::DefaultLanguageCode() const {
  const auto* combo = Control<TComboBox>(u"DefaultLanguageCombo");
  if (!combo) return {};
  const int index = combo->ItemIndex();
  if (index < 0 || index >= combo->Items()->Count()) return {};
  return CodeOf(*combo->Items(), index);
}

void TMainForm::SelectDefaultLanguage(const std::u16string& Code) {
  auto* combo = Control<TComboBox>(u"DefaultLanguageCombo");
  if (!combo) return;
  for (int i = 0; i < combo->Items()->Count(); ++i)
    if (SameCode(CodeOf(*combo->Items(), i), Code)) {
      combo->SetItemIndex(i);
      return;
    }
  combo->SetItemIndex(-1);
}

void TMainForm::LayoutSamplesPage() {
  auto* check = Control<TCheckBox>(u"AddSamplesToRecentListCheck");
  auto* required = Control<TLabel>(u"SpaceRequiredLabel");
  auto* group = Control<TGroupBox>(u"SamplesDescriptionGroup");
  auto* list = Control<TCheckListBox>(u"SamplesCheckList");
  auto* available = Control<TLabel>(u"SpaceAvailableLabel");
  if (!check || !required || !group || !list) return;
  // Only a first installation of the tool fills its recent list: its settings file is
  // written once and never rewritten.
  check->SetVisible(!Installer_ || !FileExists(Installer_->GetSettingsFileName()));
  // The spacing in the form's 96-DPI units: the controls scale their positions themselves.
  const int ppi = Screen().PixelsPerInch() > 0 ? Screen().PixelsPerInch() : 96;
  const int spacing = DialogSpacing() * 96 / ppi * 2 / 3;
  required->SetTop(check->Visible() ? check->Top() - required->Height() - spacing : check->Top());
  group->SetTop(required->Top() - group->Height() - spacing);
  list->SetHeight(group->Top() - list->Top() - spacing);
  if (available) available->SetTop(required->Top());
}

int64_t TMainForm::AvailableSpace() const {
  const auto* edit = Control<TEdit>(u"InstallDirectoryEdit");
  if (!edit) return -1;
  // The directory does not exist before the installation: its nearest existing parent
  // lies on the same volume.
  std::u16string path = Trim(edit->Text());
  if (!IsFullyQualified(path)) return -1;
  while (!path.empty() && !DirectoryExists(path)) {
    std::u16string parent = ParentDirectory(path);
    if (parent.size() >= path.size()) return -1;
    path = std::move(parent);
  }
  if (path.empty()) return -1;
  const int64_t free = FreeSpaceOf ? FreeSpaceOf(path) : VolumeFreeSpace(path);
  return free < 0 ? -1 : free;
}

void TMainForm::FilterFile(TObject*, const std::u16string& ResourceName, bool& Skip,
                           const std::u16string& FileName) {
  const std::u16string name = NameOfFile(FileName);
  TCheckListBox* list = nullptr;
  std::u16string code;
  if (SameText(ResourceName, u"SPELLCHECK")) {
    list = Control<TCheckListBox>(u"DictionaryCheckList");
    code = DictionaryLanguageCode(name);
  } else if (SameText(ResourceName, u"LANGUAGEFILES")) {
    list = Control<TCheckListBox>(u"LanguagesCheckList");
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos && SameText(std::u16string_view(name).substr(dot), u".chm")) {
      // Help files are named "Title_DEU.chm": the part after the first "_" is the
      // language's Windows code.
      const std::u16string_view base = std::u16string_view(name).substr(0, dot);
      const size_t underscore = base.find(u'_');
      if (underscore != std::u16string_view::npos) {
        std::u16string_view part = base.substr(underscore + 1);
        part = part.substr(0, part.find(u'_'));
        code = LocaleDatas().WindowsCodeToCode(part);
      }
    } else {
      code = LanguageCodeOfFile(name);
    }
  }
  if (!list || code.empty()) return;
  for (int i = 0; i < list->Items()->Count(); ++i)
    if (SameText(CodeOf(*list->Items(), i), code)) {
      Skip = !list->Checked(i);
      return;
    }
}

void TMainForm::SamplesCheckListClick(TObject*) {
  UpdateSamples();
}

void TMainForm::SamplesCheckListClickCheck(TObject*) {
  UpdateSamples();
}

void TMainForm::SamplesCheckAllButtonClick(TObject*) {
  CheckEntries(Control<TCheckListBox>(u"SamplesCheckList"), true, false);
  UpdateSamples();
}

void TMainForm::SamplesUncheckAllButtonClick(TObject*) {
  CheckEntries(Control<TCheckListBox>(u"SamplesCheckList"), false, false);
  UpdateSamples();
}

void TMainForm::DictionaryCheckListClickCheck(TObject*) {
  UpdateDictionaryButtons();
}

void TMainForm::DictionaryCheckAllButtonClick(TObject*) {
  CheckEntries(Control<TCheckListBox>(u"DictionaryCheckList"), true, false);
  UpdateDictionaryButtons();
}

void TMainForm::DictionaryUncheckAllButtonClick(TObject*) {
  CheckEntries(Control<TCheckListBox>(u"DictionaryCheckList"), false, false);
  UpdateDictionaryButtons();
}

void TMainForm::LanguagesCheckListClick(TObject*) {
  // A check click changes what the buttons can do as well as the default-language choice.
  UpdateLanguageButtons();
  UpdateDefaultLanguages();
}

void TMainForm::LanguagesCheckAllButtonClick(TObject*) {
  // English stays checked: it is always installed.
  CheckEntries(Control<TCheckListBox>(u"LanguagesCheckList"), true, true);
  UpdateLanguageButtons();
  UpdateDefaultLanguages();
}

void TMainForm::LanguagesUncheckAllButtonClick(TObject*) {
  // English stays checked: it is always installed.
  CheckEntries(Control<TCheckListBox>(u"LanguagesCheckList"), false, true);
  UpdateLanguageButtons();
  UpdateDefaultLanguages();
}

}  // namespace vx
