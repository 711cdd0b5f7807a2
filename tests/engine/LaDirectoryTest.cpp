#include "engine/LaDirectory.h"

#include <gtest/gtest.h>

#include "rtl/SysUtils.h"

namespace vx {
namespace {

// One directory, many paths: the same answers as comparing the texts without regard to case,
// for the paths that share its first characters but not its last level too.
TEST(LaDirectory, TellsItselfAndWhatLiesBelowItInAnyCase) {
  struct TCase {
    const char16_t* Directory;
    const char16_t* Path;
    bool Same;
    bool Holds;
    const char16_t* Below;  // when it holds
  };
  const TCase cases[] = {
      {u"C:\\Program Files\\Vexilon", u"C:\\Program Files\\Vexilon", true, false, nullptr},
      {u"C:\\Program Files\\Vexilon\\", u"c:\\program files\\VEXILON\\", true, false, nullptr},
      {u"C:\\Program Files\\Vexilon", u"C:\\PROGRAM FILES\\Vexilon\\Xml\\a.xml", false, true,
       u"Xml\\a.xml"},
      // A sibling whose name starts with the directory's is not below it.
      {u"C:\\Program Files\\Vexilon", u"C:\\Program Files\\Vexilon 2\\a.txt", false, false,
       nullptr},
      {u"C:\\Program Files\\Vexilon", u"C:\\Program Files\\Vexilon\\", true, false, nullptr},
      {u"C:\\Program Files\\Vexilon", u"C:\\Program Files", false, false, nullptr},
      // A drive's root holds what lies on it.
      {u"C:\\", u"C:\\a.txt", false, true, u"a.txt"},
      {u"C:\\", u"C:", true, false, nullptr},
      // Letters beyond ASCII fold as AnsiSameText folds them.
      {u"D:\\\u0414\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b",
       u"d:\\\u0434\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b\\\u00c9t\u00e9", false, true,
       u"\u00c9t\u00e9"},
      {u"D:\\\u00c9t\u00e9", u"D:\\\u00e9t\u00c9", true, false, nullptr},
      {u"D:\\\u00c9t\u00e9", u"D:\\Ete", false, false, nullptr},
      // An empty directory is none: it holds nothing, not even what starts with "\".
      {u"", u"\\a", false, false, nullptr},
      {u"", u"", true, false, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(std::u16string(c.Directory) + u" / " + c.Path));
    const TLaDirectory directory(c.Directory);
    EXPECT_EQ(directory.IsSame(c.Path), c.Same);
    EXPECT_EQ(directory.Holds(c.Path), c.Holds);
    EXPECT_EQ(IsBelowDirectory(c.Path, c.Directory), c.Holds);
    if (c.Holds) {
      EXPECT_EQ(directory.Below(c.Path), std::u16string_view(c.Below));
    }
  }
}

}  // namespace
}  // namespace vx
