// The standard classes of the form library, one line each: every class a form stream may
// name, and for a control with a window of its own the factory the Windows build makes
// that window with (defined in ui/win/). Two readers expand the list:
//
//   RegisterStandardClasses (StdClasses.cpp)  registers every class by name before the
//       class registry's first look-up, so that the linker keeps a class only streams create
//   ui/win/WindowPeers.h and .cpp             declare each factory and register it for its
//       class (RegisterWindowPeers)
//
// VX_STANDARD_CLASSES(CLASS, CONTROL), expanded inside namespace vx, gives CLASS(T) for a
// class without a window of its own (a control of that kind uses its nearest ancestor's:
// a radio group is drawn as its group box) and CONTROL(T, Factory) for a control with one.
// A build without windows never names a factory.
#pragma once

#include "rtl/StringList.h"
#include "ui/controls/Bevel.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/CheckListBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Form.h"
#include "ui/controls/Graphics.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/Image.h"
#include "ui/controls/Label.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/Memo.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/Picture.h"
#include "ui/controls/ProgressBar.h"
#include "ui/controls/RadioGroup.h"
#include "ui/controls/ShellTreeView.h"
#include "ui/model/Collection.h"
#include "ui/model/Component.h"

#define VX_STANDARD_CLASSES(CLASS, CONTROL)        \
  CLASS(TComponent)                                \
  CLASS(TControl)                                  \
  CLASS(TWinControl)                               \
  CONTROL(TCustomForm, MakeFormWindow)             \
  CLASS(TForm)                                     \
  CLASS(TFrame)                                    \
  CLASS(TDataModule)                               \
  CONTROL(TButton, MakeButtonWindow)               \
  CONTROL(TLabel, MakeLabelWindow)                 \
  CONTROL(TCheckBox, MakeCheckBoxWindow)           \
  CONTROL(TEdit, MakeEditWindow)                   \
  CLASS(TCustomListControl)                        \
  CONTROL(TListBox, MakeListBoxWindow)             \
  CONTROL(TComboBox, MakeComboBoxWindow)           \
  CONTROL(TCheckListBox, MakeCheckListBoxWindow)   \
  CONTROL(TMemo, MakeMemoWindow)                   \
  CONTROL(TPageControl, MakePageControlWindow)     \
  CONTROL(TTabSheet, MakeTabSheetWindow)           \
  CONTROL(TShellTreeView, MakeShellTreeViewWindow) \
  CONTROL(TImage, MakeImageWindow)                 \
  CONTROL(TBevel, MakeBevelWindow)                 \
  CONTROL(TCustomGroupBox, MakeGroupBoxWindow)     \
  CLASS(TGroupBox)                                 \
  CLASS(TCustomRadioGroup)                         \
  CLASS(TRadioGroup)                               \
  CONTROL(TGroupButton, MakeGroupButtonWindow)     \
  CONTROL(TProgressBar, MakeProgressBarWindow)     \
  CLASS(TPicture)                                  \
  CLASS(TFont)                                     \
  CLASS(TCollection)                               \
  CLASS(TCollectionItem)                           \
  CLASS(TStringList)

namespace vx {

// Registers every class of the list (RegisterPublishedClass); the class registry calls it
// once, before its first look-up by name.
void RegisterStandardClasses();

}  // namespace vx
