// Which running programs stop the setup: the installed tool, or another copy of the setup
// under one of its names or under this copy's own name. This copy is known by its process
// id and never counts as another one.
#include <gtest/gtest.h>

#include <vector>

#include "wizard/RunningPrograms.h"

namespace vx {
namespace {

constexpr uint32_t kSelf = 100;

TEST(RunningProgramsTest, FindsTheToolOrAnotherCopy) {
  using C = TRunningConflict;
  struct Case {
    const char* Name;
    std::u16string Own;  // this copy's file name
    std::vector<TProcessEntry> Running;
    C Expected;
  };
  const Case cases[] = {
      {"a single copy under a setup name",
       u"C:\\\\Downloads\\\\VX10.exe",
       {{4, u"System"}, {kSelf, u"VX10.exe"}},
       C::None},
      {"a single copy under any name",
       u"VexilonSetup.exe",
       {{kSelf, u"VexilonSetup.exe"}},
       C::None},
      {"another copy under another setup name",
       u"VX10.exe",
       {{kSelf, u"VX10.exe"}, {7, u"vx11.EXE"}},
       C::AnotherSetup},
      {"one other copy is enough under any own name",
       u"Renamed.exe",
       {{kSelf, u"Renamed.exe"}, {7, u"VX11.exe"}},
       C::AnotherSetup},
      {"another copy under this copy's own name",
       u"D:\\\\VexilonSetup.exe",
       {{7, u"VexilonSetup.exe"}, {kSelf, u"VexilonSetup.exe"}},
       C::AnotherSetup},
      {"a copy named like the tool is this one",
       u"Vexilon.exe",
       {{kSelf, u"Vexilon.exe"}},
       C::None},
      {"the tool, with its directory",
       u"VX10.exe",
       {{kSelf, u"VX10.exe"}, {9, u"C:\\\\Program Files\\\\Vexilon\\\\VEXILON.exe"}},
       C::Application},
      {"the tool wins over copies found before it",
       u"VX10.exe",
       {{7, u"VX11.exe"}, {8, u"Vexi.exe"}, {kSelf, u"VX10.exe"}, {9, u"Vexilon.exe"}},
       C::Application},
      {"names that only look alike",
       u"VX10.exe",
       {{kSelf, u"VX10.exe"}, {7, u"VX12.exe"}, {8, u"Vexilon.exe.bak"}, {9, u"MyVexilon.exe"}},
       C::None},
      {"an empty snapshot", u"VX10.exe", {}, C::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindRunningConflict(c.Running, kSelf, c.Own), c.Expected) << c.Name;
}

}  // namespace
}  // namespace vx
