// Who may write in a directory, judged from its security descriptor: only the system, the
// administrators and the installer service are trusted, as owner and as writers.
#include <windows.h>
// After <windows.h>.
#include <sddl.h>

#include <gtest/gtest.h>

#include "common/DirectoryLink.h"
#include "win/WinSecurity.h"
#include "win/WinString.h"

namespace vx {
namespace {

TEST(WinSecurityTest, OthersWhoCanWrite) {
  const wchar_t* const installer =
      L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
  struct Case {
    const char* Name;
    std::wstring Sddl;
    bool Others;
  };
  const Case cases[] = {
      {"a program folder", L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)", false},
      {"owned by the installer service",
       std::wstring(L"O:") + installer + L"D:P(A;;FA;;;" + installer + L")(A;;FR;;;WD)", false},
      {"users may create files inside later only",
       L"O:BAD:(A;OICI;FA;;;BA)(A;OICIIO;FA;;;CO)(A;OICIIO;0x2;;;BU)", false},
      {"a refusal to users changes nothing", L"O:BAD:(D;;FA;;;BU)(A;;FA;;;BA)", false},
      {"everyone may write", L"O:BAD:(A;OICI;FA;;;BA)(A;OICI;FA;;;WD)", true},
      {"users may only add files", L"O:BAD:(A;;FA;;;BA)(A;;0x2;;;BU)", true},
      {"users may delete what is inside", L"O:BAD:(A;;FA;;;BA)(A;;0x40;;;BU)", true},
      {"users may change the list", L"O:BAD:(A;;FA;;;BA)(A;;WD;;;BU)", true},
      {"authenticated users may write generically", L"O:BAD:(A;;GW;;;AU)", true},
      {"owned by a user (a download folder)", L"O:S-1-5-21-1-2-3-1001D:(A;;FA;;;SY)", true},
      {"no access list at all", L"O:BA", true},
      {"an empty access list", L"O:BAD:", false},
  };
  for (const Case& c : cases) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        c.Sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        << c.Name;
    EXPECT_EQ(LetsOthersWrite(descriptor), c.Others) << c.Name;
    LocalFree(descriptor);
  }
}

TEST(WinSecurityTest, PrivateTempDirectoriesAreNewEachTime) {
  const std::u16string first = CreatePrivateTempDirectory();
  const std::u16string second = CreatePrivateTempDirectory();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  EXPECT_NE(GetFileAttributesW(reinterpret_cast<const wchar_t*>(first.c_str())),
            INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(first.back(), u'\\');
  RemoveDirectoryW(reinterpret_cast<const wchar_t*>(first.c_str()));
  RemoveDirectoryW(reinterpret_cast<const wchar_t*>(second.c_str()));
}

// A held directory is known again by its identity: Windows keeps it from being renamed away
// (Wine does not, so the check by identity is what counts there); a link put in its place,
// a file or nothing is never held, nor taken for it.
TEST(WinSecurityTest, AHeldDirectoryIsKnownAgainAndNeverALink) {
  const std::u16string dir = CreatePrivateTempDirectory();
  ASSERT_FALSE(dir.empty());
  const std::u16string moved = dir + u"-moved";
  const std::u16string file = dir + u"\\file.txt";
  THandle(CreateFileW(AsWide(file), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  {
    const THandle held = HoldDirectory(dir);
    ASSERT_TRUE(held);
    EXPECT_TRUE(IsHeldDirectory(held.Get(), dir));
    if (MoveFileW(AsWide(dir), AsWide(moved))) {
      EXPECT_FALSE(IsHeldDirectory(held.Get(), dir));
      EXPECT_TRUE(IsHeldDirectory(held.Get(), moved));
      test::TDirectoryLink link(dir, moved);
      ASSERT_TRUE(link.Made()) << "the prefix cannot make a directory link";
      EXPECT_FALSE(IsHeldDirectory(held.Get(), dir)) << "a link to it is not it";
      EXPECT_FALSE(HoldDirectory(dir)) << "a link";
    } else {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
      ASSERT_TRUE(MoveFileW(AsWide(dir), AsWide(moved))) << GetLastError();
    }
  }
  EXPECT_FALSE(HoldDirectory(moved + u"\\file.txt")) << "a file";
  EXPECT_FALSE(HoldDirectory(dir + u"-none")) << "nothing";
  DeleteFileW(AsWide(moved + u"\\file.txt"));
  EXPECT_TRUE(RemoveDirectoryW(AsWide(moved)));
}

}  // namespace
}  // namespace vx
