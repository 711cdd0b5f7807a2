// The results a modal form or message box ends with: the system's IDOK..IDNO.
#pragma once

namespace vx {

enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7
};

}  // namespace vx
