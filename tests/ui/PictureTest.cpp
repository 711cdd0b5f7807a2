// Pictures: which bitmap files are drawn and which are refused, bitmaps named by form
// descriptions, where an image puts its picture, and bevels under a mirrored parent.
#include "ui/controls/Picture.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>

#include "../common/TempDirTest.h"
#include "UiTestUtil.h"
#include "rtl/SysUtils.h"
#include "ui/controls/Bevel.h"
#include "ui/controls/Image.h"
#include "ui/streams/FormLoader.h"

namespace vx {
namespace {

void Put16(std::string& S, size_t At, uint32_t V) {
  S[At] = static_cast<char>(V);
  S[At + 1] = static_cast<char>(V >> 8);
}
void Put32(std::string& S, size_t At, uint32_t V) {
  for (int i = 0; i < 4; ++i) S[At + i] = static_cast<char>(V >> (8 * i));
}

// A bitmap file of Width x Height pixels of BitCount bits, with a full colour table below
// 16 bits; rows padded to four bytes.
std::string BitmapFile(int Width, int Height, int BitCount) {
  const size_t table = BitCount <= 8 ? 4u << BitCount : 0;
  const size_t stride = (static_cast<size_t>(Width) * BitCount + 31) / 32 * 4;
  const size_t offset = 14 + 40 + table;
  std::string f(offset + stride * static_cast<size_t>(Height < 0 ? -Height : Height), '\x5A');
  f[0] = 'B';
  f[1] = 'M';
  Put32(f, 2, static_cast<uint32_t>(f.size()));
  Put32(f, 6, 0);
  Put32(f, 10, static_cast<uint32_t>(offset));
  Put32(f, 14, 40);
  Put32(f, 18, static_cast<uint32_t>(Width));
  Put32(f, 22, static_cast<uint32_t>(Height));
  Put16(f, 26, 1);
  Put16(f, 28, static_cast<uint32_t>(BitCount));
  for (size_t at = 30; at < 54; ++at) f[at] = 0;  // BI_RGB, sizes, resolution, colours
  return f;
}

std::span<const uint8_t> Bytes(const std::string& S) {
  return {reinterpret_cast<const uint8_t*>(S.data()), S.size()};
}

TEST(PictureTest, BitmapsWeCanDrawAreTakenApart) {
  struct Case {
    int Width, Height, BitCount;
    size_t InfoSize, BitsSize;
  };
  const Case cases[] = {
      {3, 2, 24, 40, 24},        // rows of 9 bytes padded to 12
      {2, -2, 32, 40, 16},       // top-down
      {9, 1, 1, 40 + 8, 4},      // monochrome: two colours
      {5, 3, 8, 40 + 1024, 24},  // 256 colours
  };
  for (const Case& c : cases) {
    const TBitmapImage image =
        TBitmapImage::FromFile(Bytes(BitmapFile(c.Width, c.Height, c.BitCount)));
    EXPECT_EQ(image.Width(), c.Width);
    EXPECT_EQ(image.Height(), c.Height < 0 ? -c.Height : c.Height);
    EXPECT_EQ(image.Info().size(), c.InfoSize) << c.BitCount;
    EXPECT_EQ(image.Bits().size(), c.BitsSize) << c.BitCount;
  }
}

TEST(PictureTest, BitmapsThatCannotBeDrawnSafelyAreRefused) {
  using TMutate = std::function<void(std::string&)>;
  const std::pair<const char*, TMutate> cases[] = {
      {"signature", [](std::string& f) { f[1] = 'X'; }},
      {"last row cut short", [](std::string& f) { f.pop_back(); }},
      {"rows start past the end", [](std::string& f) { Put32(f, 10, 0x7FFFFFF0); }},
      {"rows start inside the header", [](std::string& f) { Put32(f, 10, 20); }},
      {"core header", [](std::string& f) { Put32(f, 14, 12); }},
      {"header overlapping the colour table", [](std::string& f) { Put32(f, 14, 124); }},
      {"no width", [](std::string& f) { Put32(f, 18, 0); }},
      {"negative width", [](std::string& f) { Put32(f, 18, 0xFFFFFFFE); }},
      {"no rows", [](std::string& f) { Put32(f, 22, 0); }},
      {"huge", [](std::string& f) { Put32(f, 18, 100000); }},
      {"two planes", [](std::string& f) { Put16(f, 26, 2); }},
      {"7 bits", [](std::string& f) { Put16(f, 28, 7); }},
      {"run-length compressed", [](std::string& f) { Put32(f, 30, 1); }},
      {"more colours than the depth has", [](std::string& f) { Put32(f, 46, 257); }},
  };
  for (const auto& [what, mutate] : cases) {
    std::string file = BitmapFile(4, 2, 8);
    mutate(file);
    EXPECT_THROW(TBitmapImage::FromFile(Bytes(file)), EReadError) << what;
  }
  EXPECT_THROW(TBitmapImage::FromFile(Bytes("BM")), EReadError);
  TPicture picture;
  EXPECT_THROW(picture.LoadFromData(u"TIcon", Bytes(BitmapFile(1, 1, 24))), EReadError);
  EXPECT_TRUE(picture.Empty());
}

class PictureFileTest : public test::TempDirTest {
 protected:
  PictureFileTest() : TempDirTest("vx-picture-") {}
};

class TImageForm : public TForm {
  VX_COMPONENT(TImageForm, TForm)
};
VX_CLASS_INFO(TImageForm, {});

TEST_F(PictureFileTest, DescriptionsTakeBitmapsFromFilesBesideThem) {
  std::filesystem::create_directories(Dir / "forms");
  Put("Banner.bmp", BitmapFile(6, 4, 24));
  const std::string where = (Dir / "forms" / "TImageForm.vxf").string();
  const TFormObject root = ParseFormText(R"(object ImageForm: TImageForm
      object Banner: TImage
        Stretch = True
        Picture.Data = TBitmap('../Banner.bmp')
      end
    end)",
                                         where);
  TMemoryFormResources source;
  source.Add(u"TImageForm", WriteFormStream(root));
  RegisterPublishedClass(TImageForm::StaticClassInfo());
  TImageForm form;
  InitInheritedComponent(form, source);
  auto& image = dynamic_cast<TImage&>(*form.FindComponent(u"Banner"));
  EXPECT_EQ(image.Picture()->Width(), 6);
  EXPECT_EQ(image.Picture()->Height(), 4);

  try {
    ParseFormText("object A: TImage\n  Picture.Data = TBitmap('Missing.bmp')\nend", where);
    ADD_FAILURE();
  } catch (const EFormTextError& e) {
    EXPECT_NE(e.Message().find(u":2: cannot read "), std::u16string::npos) << ToUtf8(e.Message());
  }
  // A bad bitmap is a read error naming the place, like any bad value.
  Put("Bad.bmp", "BMnot a bitmap");
  source.Add(u"TImageForm",
             WriteFormStream(ParseFormText(
                 "object ImageForm: TImageForm\n object B: TImage\n"
                 "  Picture.Data = TBitmap('../Bad.bmp')\n end\nend",
                 where)));
  TImageForm bad;
  try {
    InitInheritedComponent(bad, source);
    ADD_FAILURE();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"Error reading B.Picture.Data: Invalid data");
  }
}

TEST(ImageTest, PicturePlacement) {
  struct Case {
    bool Stretch, Proportional, Center;
    TImage::TRect Expected;  // of a 40x20 picture in a 100x100 client area
  };
  const Case cases[] = {
      {false, false, false, {0, 0, 40, 20}},
      {false, false, true, {30, 40, 40, 20}},
      {true, false, false, {0, 0, 100, 100}},
      {true, true, false, {0, 25, 100, 50}},
  };
  for (const Case& c : cases) {
    TImage image;
    image.Picture()->LoadFromData(u"TBitmap", Bytes(BitmapFile(40, 20, 24)));
    image.SetStretch(c.Stretch);
    image.SetProportional(c.Proportional);
    image.SetCenter(c.Center);
    const TImage::TRect r = image.DestRect(100, 100);
    EXPECT_EQ((std::array{r.Left, r.Top, r.Width, r.Height}),
              (std::array{c.Expected.Left, c.Expected.Top, c.Expected.Width, c.Expected.Height}))
        << c.Stretch << c.Proportional << c.Center;
  }
  TImage empty;
  EXPECT_EQ(empty.DestRect(100, 100).Width, 0);
}

TEST(BevelTest, SideLinesChangeSidesWhileTheParentIsMirrored) {
  TForm form;
  auto* bevel = form.Add(std::make_unique<TBevel>());
  bevel->SetParent(&form);
  bevel->SetShape(bsLeftLine);
  form.FlipChildren(true);
  EXPECT_EQ(bevel->DrawShape(), bsRightLine);
  bevel->SetShape(bsTopLine);
  EXPECT_EQ(bevel->DrawShape(), bsTopLine);
  form.FlipChildren(true);
  bevel->SetShape(bsRightLine);
  EXPECT_EQ(bevel->DrawShape(), bsRightLine);
}

}  // namespace
}  // namespace vx
