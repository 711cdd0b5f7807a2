// The demo payload's stand-in for the tool: a real Windows program that only says who it is
// and what it was started with, so that a demo install shows the setup's start, its
// shortcuts and the package file it hands over ("<dir>\Vexilon.exe" "<package file>").
// Plain buffers and Win32 calls only: the C++ library would make it ten times bigger, and
// the setup carries it three times.
#include <windows.h>

namespace {

// A message of bounded length; what does not fit is cut off with "...".
class TMessage {
 public:
  void Append(const wchar_t* Text) {
    for (; *Text; ++Text) {
      if (Length_ + 4 >= kCapacity) {
        lstrcpyW(Text_ + Length_, L"...");
        Length_ += 3;
        Full_ = true;
      }
      if (Full_) return;
      Text_[Length_++] = *Text;
      Text_[Length_] = L'\0';
    }
  }
  const wchar_t* Text() const { return Text_; }

 private:
  static constexpr int kCapacity = 4096;
  wchar_t Text_[kCapacity] = {};
  int Length_ = 0;
  bool Full_ = false;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t self[MAX_PATH + 1] = {};
  if (GetModuleFileNameW(nullptr, self, MAX_PATH) == 0) lstrcpyW(self, L"?");
  static TMessage message;  // 8 KB: not on the stack
  message.Append(
      L"This is the demo stand-in of the tool, installed by the Vexilon setup.\r\n\r\n"
      L"Program:\r\n");
  message.Append(self);
  message.Append(L"\r\n\r\nCommand line:\r\n");
  message.Append(GetCommandLineW());
  MessageBoxW(nullptr, message.Text(), L"Vexilon (demo)", MB_OK | MB_ICONINFORMATION);
  return 0;
}
