#include "shots/WinScreenshot.h"

#include <windows.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/TempDirTest.h"
#include "rtl/Exception.h"
#include "rtl/SysUtils.h"
#include "win/WinHandle.h"
#include "win/WinRegistry.h"
#include "win/WinString.h"

namespace vx {
namespace {

constexpr COLORREF kLeft = RGB(200, 30, 40);
constexpr COLORREF kRight = RGB(20, 60, 220);
constexpr COLORREF kChild = RGB(30, 170, 60);

// Paints its left half kLeft and its right half kRight.
LRESULT CALLBACK HalvesProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) noexcept {
  if (Message != WM_PAINT) return DefWindowProcW(Window, Message, WParam, LParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Window, &ps);
  RECT r;
  GetClientRect(Window, &r);
  const int middle = r.right / 2;
  const RECT left = {0, 0, middle, r.bottom}, right = {middle, 0, r.right, r.bottom};
  FillRect(dc, &left, TBrushHandle(CreateSolidBrush(kLeft)).Get());
  FillRect(dc, &right, TBrushHandle(CreateSolidBrush(kRight)).Get());
  EndPaint(Window, &ps);
  return 0;
}

// A frameless window of two coloured halves with a child in kChild at (10, 10, 30, 20).
class TColouredWindow {
 public:
  TColouredWindow() {
    // Classes and the child's brush live as long as the program.
    static const TBrushHandle childBrush(CreateSolidBrush(kChild));
    static const bool registered = Register(L"VxShotHalves", HalvesProc, nullptr) &&
                                   Register(L"VxShotChild", DefWindowProcW, childBrush.Get());
    EXPECT_TRUE(registered);
    Window_.Reset(CreateWindowExW(WS_EX_TOOLWINDOW, L"VxShotHalves", L"", WS_POPUP, 20, 20, 61, 40,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    EXPECT_TRUE(Window_);
    EXPECT_NE(nullptr,
              CreateWindowExW(0, L"VxShotChild", L"", WS_CHILD | WS_VISIBLE, 10, 10, 20, 10,
                              Window_.Get(), nullptr, GetModuleHandleW(nullptr), nullptr));
  }

  HWND Handle() const { return Window_.Get(); }
  void Show() const {
    ShowWindow(Window_.Get(), SW_SHOWNOACTIVATE);
    UpdateWindow(Window_.Get());
  }

 private:
  static bool Register(const wchar_t* Name, WNDPROC Proc, HBRUSH Background) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = Name;
    wc.hbrBackground = Background;
    return RegisterClassExW(&wc) != 0;
  }

  TOwnedWindow Window_;  // with its child
};

COLORREF PixelAt(const TRgbImage& Image, uint32_t X, uint32_t Y) {
  const uint8_t* p = &Image.Pixels[(size_t{Y} * Image.Width + X) * 3];
  return RGB(p[0], p[1], p[2]);
}

// Wine's null graphics driver (the tests' default without X) draws windows nowhere; only
// under an X server (tools/vx shots runs these tests under Xvfb) is there a screen to read.
bool HasScreen() {
  TRegistry registry;
  return !(registry.OpenKeyReadOnly(u"Software\\Wine\\Drivers") &&
           SameText(registry.ReadString(u"Graphics"), u"null"));
}

void SetScreenshotDir(const wchar_t* Dir) {
  SetEnvironmentVariableW(AsWide(std::u16string(kScreenshotDirVariable)), Dir);
}

std::string IhdrSize(const std::string& Png) {
  if (Png.size() < 24 || Png.substr(12, 4) != "IHDR") return "no IHDR";
  return Png.substr(16, 8);
}

TEST(WinScreenshotTest, CapturesTheWindowWithItsChildren) {
  if (!HasScreen()) GTEST_SKIP() << "no screen under Wine's null graphics driver";
  TColouredWindow window;
  window.Show();
  const TRgbImage image = CaptureWindow(window.Handle());
  ASSERT_EQ(61u, image.Width);
  ASSERT_EQ(40u, image.Height);
  // Corners of each area catch an image off by a pixel or with red and blue swapped.
  const struct {
    uint32_t X, Y;
    COLORREF Colour;
  } points[] = {{0, 0, kLeft},    {29, 39, kLeft},  {30, 0, kRight}, {60, 39, kRight},
                {10, 10, kChild}, {29, 19, kChild}, {9, 9, kLeft},   {30, 20, kRight}};
  for (const auto& p : points)
    EXPECT_EQ(p.Colour, PixelAt(image, p.X, p.Y)) << "at " << p.X << "," << p.Y;
}

TEST(WinScreenshotTest, FailsLoudlyWithoutAScreen) {
  if (HasScreen()) GTEST_SKIP() << "there is a screen";
  TColouredWindow window;
  window.Show();
  EXPECT_THROW(CaptureWindow(window.Handle()), EOSError);
}

TEST(WinScreenshotTest, RaisesForWindowsItCannotCapture) {
  EXPECT_THROW(CaptureWindow(nullptr), EOSError);
  HWND destroyed;
  {
    TColouredWindow window;
    destroyed = window.Handle();
  }
  EXPECT_THROW(CaptureWindow(destroyed), EOSError);
  TColouredWindow hidden;
  EXPECT_THROW(CaptureWindow(hidden.Handle()), EInvalidOperation);
}

class WinScreenshotFileTest : public test::TempDirTest {
 protected:
  WinScreenshotFileTest() : TempDirTest("vx_shot_") {}
  void TearDown() override {
    SetScreenshotDir(nullptr);
    TempDirTest::TearDown();
  }
};

TEST_F(WinScreenshotFileTest, WritesTheEncodedImage) {
  const TRgbImage image{3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}};
  WritePngFile(image, PathOf("Tiny.png"));
  const std::vector<uint8_t> expected = EncodePng(image);
  EXPECT_EQ(std::string(expected.begin(), expected.end()), Get("Tiny.png"));
}

TEST_F(WinScreenshotFileTest, RaisesWhenTheFileCannotBeWritten) {
  try {
    WritePngFile({1, 1, {0, 0, 0}}, PathOf("missing") + u"\\Tiny.png");
    FAIL() << "no exception";
  } catch (const EOSError& e) {
    EXPECT_EQ(static_cast<unsigned long>(ERROR_PATH_NOT_FOUND), e.ErrorCode);
    EXPECT_NE(std::u16string::npos, e.Message().find(u"Tiny.png")) << e.what();
  }
}

TEST_F(WinScreenshotFileTest, TakesNoScreenshotUnlessAFolderIsSet) {
  // A hidden window cannot be captured: a try would raise.
  TColouredWindow hidden;
  SetScreenshotDir(nullptr);
  EXPECT_FALSE(SaveScreenshot(hidden.Handle(), u"Halves"));
  SetScreenshotDir(L"");
  EXPECT_FALSE(SaveScreenshot(hidden.Handle(), u"Halves"));
  EXPECT_TRUE(std::filesystem::is_empty(Dir));
}

TEST_F(WinScreenshotFileTest, SavesNamedAfterTheWindowIntoTheFolder) {
  if (!HasScreen()) GTEST_SKIP() << "no screen under Wine's null graphics driver";
  TColouredWindow window;
  window.Show();
  // With and without a closing separator.
  for (const std::wstring& dir : {Dir.wstring(), Dir.wstring() + L"\\"}) {
    SetScreenshotDir(dir.c_str());
    std::filesystem::remove(Dir / "Halves.png");
    ASSERT_TRUE(SaveScreenshot(window.Handle(), u"Halves"));
    EXPECT_EQ(std::string("\0\0\0\x3D\0\0\0\x28", 8), IhdrSize(Get("Halves.png")));
  }
}

}  // namespace
}  // namespace vx
