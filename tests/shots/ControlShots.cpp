// Screenshots of a form holding every standard control, left to right and mirrored right
// to left: run under Xvfb by `tools/vx shots build/win64/tests/shots/control_shots.exe`, which
// sets VX_SHOT_DIR and the DPI. Saves Controls_LTR.png and Controls_RTL.png.
#include <windows.h>

#include <iostream>

#include "shots/WinScreenshot.h"
#include "ui/controls/Application.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/CheckListBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Form.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/Label.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/Memo.h"
#include "ui/controls/ProgressBar.h"
#include "ui/controls/RadioGroup.h"
#include "ui/win/WinPeer.h"

namespace vx {
namespace {

template <class T>
T* Place(TForm& Form, TWinControl* Parent, int Left, int Top, int Width, int Height) {
  auto* control = Form.Add(std::make_unique<T>());
  control->SetParent(Parent);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}

std::unique_ptr<TForm> MakeForm() {
  auto form = std::make_unique<TForm>();
  TForm& f = *form;
  f.SetBorderStyle(bsDialog);
  f.SetText(u"Controls");
  f.SetClientWidth(520);
  f.SetClientHeight(330);

  auto* parts = Place<TCheckListBox>(f, &f, 8, 8, 160, 90);
  parts->Items()->SetText(u"Program files\nHelp (not available)\nSamples\nSource code");
  parts->SetChecked(0, true);
  parts->SetChecked(1, true);
  parts->SetItemEnabled(1, false);
  parts->SetChecked(2, true);
  parts->SetItemIndex(2);

  auto* list = Place<TListBox>(f, &f, 176, 8, 120, 90);
  list->Items()->SetText(
      u"English\nDeutsch\nSuomi\nFran\u00E7ais\n\u0627\u0644\u0639\u0631\u0628\u064A\u0629");
  list->SetItemIndex(1);

  auto* combo = Place<TComboBox>(f, &f, 304, 8, 208, 21);
  combo->SetStyle(csDropDownList);
  combo->Items()->SetText(u"Typical installation\nCompact\nCustom");
  combo->SetItemIndex(0);

  auto* edit = Place<TComboBox>(f, &f, 304, 38, 208, 21);
  edit->Items()->SetText(u"C:\\Program Files\\Vexilon");
  edit->SetText(u"C:\\Program Files\\Vexilon");

  auto* progress = Place<TProgressBar>(f, &f, 304, 70, 208, 17);
  progress->SetRange(0, 200000);
  progress->SetPosition(130000);

  auto* options = Place<TGroupBox>(f, &f, 8, 106, 250, 96);
  options->SetText(u"&Options");
  auto* desktop = Place<TCheckBox>(f, options, 10, 20, 230, 17);
  desktop->SetText(u"Create a desktop icon");
  desktop->SetChecked(true);
  auto* menu = Place<TCheckBox>(f, options, 10, 42, 230, 17);
  menu->SetText(u"Add to the Start menu");
  auto* label = Place<TLabel>(f, options, 10, 66, 60, 13);
  label->SetText(u"Folder:");
  auto* folder = Place<TEdit>(f, options, 72, 63, 168, 21);
  folder->SetText(u"Vexilon");

  auto* mode = Place<TRadioGroup>(f, &f, 266, 106, 246, 96);
  mode->SetText(u"Install for");
  mode->SetColumns(2);
  mode->Items()->SetText(u"Everyone\nMe only\nA user\nNobody");
  mode->SetItemIndex(1);

  auto* notes = Place<TMemo>(f, &f, 8, 210, 504, 80);
  notes->SetScrollBars(ssVertical);
  notes->Lines()->SetText(
      u"Vexilon reads and writes the resource files of your programs.\n"
      u"This memo wraps long lines at its right edge, so that a long sentence such as this "
      u"one continues on the next line instead of running out of sight.\nThird line");

  auto* ok = Place<TButton>(f, &f, 356, 298, 75, 25);
  ok->SetText(u"OK");
  ok->SetDefault(true);
  auto* cancel = Place<TButton>(f, &f, 437, 298, 75, 25);
  cancel->SetText(u"Cancel");
  return form;
}

void Shoot(TForm& Form, const std::u16string& Name) {
  Form.Show();
  for (int i = 0; i < 20; ++i) {
    Application().ProcessMessages();
    Sleep(10);
  }
  HWND window = dynamic_cast<TWinPeer*>(Form.Peer())->Handle();
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Application().ProcessMessages();
  if (!SaveScreenshot(window, Name))
    throw Exception(u"VX_SHOT_DIR is not set: run this program through tools/vx shots");
  std::wcout << reinterpret_cast<const wchar_t*>(Name.c_str()) << L".png\n";
  Form.Hide();
}

}  // namespace
}  // namespace vx

int main() {
  using namespace vx;
  try {
    Application().Initialize();
    {
      auto form = MakeForm();
      Shoot(*form, u"Controls_LTR");
    }
    {
      auto form = MakeForm();
      form->SetBiDiMode(bdRightToLeft);
      form->FlipChildren(true);
      Shoot(*form, u"Controls_RTL");
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
