// The destination and program-folder pages.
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

bool TMainForm::InstallDirectoryIsReadOnly() const {
  Missing(u"InstallDirectoryIsReadOnly");
}

void TMainForm::SetProgramFolder(const std::u16string& Text) {
  Missing(u"SetProgramFolder");
}

void TMainForm::FillExistingFolders() {
  Missing(u"FillExistingFolders");
}

std::u16string TMainForm::InstallDirectory() const {
  Missing(u"InstallDirectory");
}

std::u16string TMainForm::PersonalDirectory() const {
  Missing(u"PersonalDirectory");
}

bool TMainForm::DestinationPageValid() const {
  Missing(u"DestinationPageValid");
}

bool TMainForm::FolderPageValid() const {
  Missing(u"FolderPageValid");
}

bool TMainForm::DestinationPageAccepted() {
  Missing(u"DestinationPageAccepted");
}

bool TMainForm::SpaceAccepted() {
  Missing(u"SpaceAccepted");
}

void TMainForm::InstallDirectoryEditChange(TObject*) {
  Missing(u"InstallDirectoryEditChange");
}

void TMainForm::InstallDirectoryButtonClick(TObject*) {
  Missing(u"InstallDirectoryButtonClick");
}

void TMainForm::UsePersonalDirectoryCheckClick(TObject*) {
  Missing(u"UsePersonalDirectoryCheckClick");
}

void TMainForm::PersonalDirectoryEditChange(TObject*) {
  Missing(u"PersonalDirectoryEditChange");
}

void TMainForm::PersonalDirectoryButtonClick(TObject*) {
  Missing(u"PersonalDirectoryButtonClick");
}

void TMainForm::InstallSamplesToPersonalDirectoryCheckClick(TObject*) {
  Missing(u"InstallSamplesToPersonalDirectoryCheckClick");
}

void TMainForm::ProgramFolderEditChange(TObject*) {
  Missing(u"ProgramFolderEditChange");
}

void TMainForm::ExistingFoldersListClick(TObject*) {
  Missing(u"ExistingFoldersListClick");
}

}  // namespace vx
