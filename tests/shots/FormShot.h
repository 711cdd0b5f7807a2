// The one step every screenshot program takes per picture: a shown form saved as it looks.
#pragma once

#include <windows.h>

#include <iostream>
#include <string>

#include "rtl/Exception.h"
#include "shots/WinScreenshot.h"
#include "ui/WindowTestUtil.h"
#include "ui/controls/Application.h"
#include "ui/controls/Form.h"

namespace vx::test {

// Lets a shown form finish painting, saves it as Name.png in VX_SHOT_DIR (the screenshot
// programs run through tools/screenshots) and names the file on standard output.
inline void SaveFormShot(TCustomForm& Form, const std::u16string& Name) {
  for (int i = 0; i < 20; ++i) {
    Application().ProcessMessages();
    Sleep(10);
  }
  RedrawWindow(WindowOf(Form), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Application().ProcessMessages();
  if (!SaveScreenshot(WindowOf(Form), Name))
    throw Exception(u"VX_SHOT_DIR is not set: run this program through tools/screenshots");
  std::wcout << reinterpret_cast<const wchar_t*>(Name.c_str()) << L".png\n";
}

}  // namespace vx::test
