// The selection pages: samples with their sizes, dictionaries, user-interface languages.
#include "wizard/MainForm.h"

#include "rtl/Exception.h"

// Filled in page by page; until then every operation says plainly that it is missing.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace vx {

namespace {

[[noreturn]] void Missing(const char16_t* Name) {
  throw EInvalidOperation(std::u16string(u"TMainForm::") + Name + u": not implemented yet");
}

}  // namespace

void TMainForm::FillSamples() {
  Missing(u"FillSamples");
}

void TMainForm::FillComponentLanguages(const std::u16string& Name, TCheckListBox& List,
                                       const std::u16string& FirstCode) {
  Missing(u"FillComponentLanguages");
}

void TMainForm::UpdateSamples() {
  Missing(u"UpdateSamples");
}

void TMainForm::UpdateDictionaryButtons() {
  Missing(u"UpdateDictionaryButtons");
}

void TMainForm::UpdateLanguageButtons() {
  Missing(u"UpdateLanguageButtons");
}

void TMainForm::UpdateDefaultLanguages() {
  Missing(u"UpdateDefaultLanguages");
}

void TMainForm::LayoutSamplesPage() {
  Missing(u"LayoutSamplesPage");
}

int64_t TMainForm::RequiredSpace() const {
  Missing(u"RequiredSpace");
}

int64_t TMainForm::AvailableSpace() const {
  Missing(u"AvailableSpace");
}

void TMainForm::FilterFile(TObject*, const std::u16string&, bool&, const std::u16string&) {
  Missing(u"FilterFile");
}

std::u16string TMainForm::DefaultLanguageCode() const {
  Missing(u"DefaultLanguageCode");
}

void TMainForm::SelectDefaultLanguage(const std::u16string& Code) {
  Missing(u"SelectDefaultLanguage");
}

bool TMainForm::SamplesPageAccepted() {
  Missing(u"SamplesPageAccepted");
}

void TMainForm::SamplesCheckListClick(TObject*) {
  Missing(u"SamplesCheckListClick");
}

void TMainForm::SamplesCheckListClickCheck(TObject*) {
  Missing(u"SamplesCheckListClickCheck");
}

void TMainForm::SamplesCheckAllButtonClick(TObject*) {
  Missing(u"SamplesCheckAllButtonClick");
}

void TMainForm::SamplesUncheckAllButtonClick(TObject*) {
  Missing(u"SamplesUncheckAllButtonClick");
}

void TMainForm::DictionaryCheckListClickCheck(TObject*) {
  Missing(u"DictionaryCheckListClickCheck");
}

void TMainForm::DictionaryCheckAllButtonClick(TObject*) {
  Missing(u"DictionaryCheckAllButtonClick");
}

void TMainForm::DictionaryUncheckAllButtonClick(TObject*) {
  Missing(u"DictionaryUncheckAllButtonClick");
}

void TMainForm::LanguagesCheckListClick(TObject*) {
  Missing(u"LanguagesCheckListClick");
}

void TMainForm::LanguagesCheckAllButtonClick(TObject*) {
  Missing(u"LanguagesCheckAllButtonClick");
}

void TMainForm::LanguagesUncheckAllButtonClick(TObject*) {
  Missing(u"LanguagesUncheckAllButtonClick");
}

}  // namespace vx
