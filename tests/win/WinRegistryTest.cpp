#include "win/WinRegistry.h"

#include <shlwapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rtl/StringList.h"
#include "rtl/SysUtils.h"
#include "win/WinString.h"

namespace vx {
namespace {

// Each test works below its own scratch key, HKCU\Software\VexilonTest\<test name>, which
// is removed before and after it.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Path = u"Software\\VexilonTest\\" +
           FromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    Remove();
  }
  void TearDown() override {
    Remove();
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\VexilonTest");  // only when empty
  }
  void Remove() { SHDeleteKeyW(HKEY_CURRENT_USER, AsWide(Path)); }

  // Creates HKCU\Path\Relative with the raw API, independent of the class under test.
  TRegKey Create(const std::u16string& Relative) {
    HKEY key = nullptr;
    const std::u16string full = Relative.empty() ? Path : Path + u'\\' + Relative;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, AsWide(full), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return TRegKey(key);
  }
  void SetRaw(const std::u16string& Relative, const std::u16string& Name, DWORD Type,
              const void* Data, DWORD Size) {
    TRegKey key = Create(Relative);
    ASSERT_EQ(
        RegSetValueExW(key.Get(), AsWide(Name), 0, Type, static_cast<const BYTE*>(Data), Size),
        ERROR_SUCCESS);
  }
  bool RawKeyExists(const std::u16string& Full) {
    HKEY key = nullptr;
    const LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, AsWide(Full), 0, KEY_READ, &key);
    TRegKey owner(rc == ERROR_SUCCESS ? key : nullptr);
    return rc == ERROR_SUCCESS;
  }
  // The type and bytes of a value, read with the raw API.
  bool RawValue(const std::u16string& Full, const std::u16string& Name, DWORD& Type,
                std::vector<BYTE>& Data) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, AsWide(Full), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    TRegKey owner(key);
    DWORD size = 0;
    if (RegQueryValueExW(key, AsWide(Name), nullptr, &Type, nullptr, &size) != ERROR_SUCCESS)
      return false;
    Data.resize(size);
    return RegQueryValueExW(key, AsWide(Name), nullptr, &Type, Data.data(), &size) == ERROR_SUCCESS;
  }

  std::u16string Path;  // below HKEY_CURRENT_USER, no leading backslash
};

TEST_F(RegistryTest, DefaultsAreCurrentUserAndFullAccess) {
  TRegistry reg;
  EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
  EXPECT_EQ(reg.Access(), static_cast<REGSAM>(KEY_ALL_ACCESS));
  EXPECT_EQ(reg.CurrentKey(), nullptr);
  EXPECT_EQ(reg.CurrentPath(), u"");
}

// Each step opens a key (creating it) after the previous one; CurrentPath must name the key
// that is really open, which the written marker value proves.
TEST_F(RegistryTest, CurrentPathFollowsRelativeAndAbsoluteOpens) {
  struct TStep {
    std::u16string Key;  // "@" stands for the scratch path
    bool Close;          // close the open key first
    std::u16string Expected;
  };
  const std::vector<TStep> steps = {
      {u"\\@", false, u"@"},            // absolute: leading backslash dropped
      {u"A", false, u"@\\A"},           // relative to the open key
      {u"B\\C", false, u"@\\A\\B\\C"},  // several levels at once
      {u"", false, u"@\\A\\B\\C"},      // the open key itself
      {u"\\@\\D", false, u"@\\D"},      // absolute replaces
      {u"@\\E", true, u"@\\E"},         // relative without an open key: from the root
      {u"\\@\\A\\B", false, u"@\\A\\B"},
  };
  TRegistry reg;
  int marker = 0;
  for (const TStep& step : steps) {
    auto expand = [&](std::u16string s) { return StringReplaceAll(s, u"@", Path); };
    const std::u16string expected = expand(step.Expected);
    SCOPED_TRACE(ToUtf8(step.Key));
    if (step.Close) reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey(expand(step.Key), true));
    EXPECT_EQ(reg.CurrentPath(), expected);
    reg.WriteInteger(u"Marker", ++marker);
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(RawValue(expected, u"Marker", type, data));
    ASSERT_EQ(data.size(), 4u);
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(data.data()), marker);
  }
}

TEST_F(RegistryTest, FailedOpenKeepsTheOpenKey) {
  Create(u"A");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(u"\\" + Path + u"\\A", false));
  const HKEY open = reg.CurrentKey();
  EXPECT_FALSE(reg.OpenKey(u"Missing", false));
  EXPECT_FALSE(reg.OpenKey(u"\\" + Path + u"\\Missing", false));
  EXPECT_FALSE(reg.OpenKeyReadOnly(u"Missing"));
  EXPECT_EQ(reg.CurrentKey(), open);
  EXPECT_EQ(reg.CurrentPath(), Path + u"\\A");
  EXPECT_FALSE(RawKeyExists(Path + u"\\A\\Missing"));
}

TEST_F(RegistryTest, CloseKeyAndNewRootForgetTheOpenKey) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(Path, true));
  reg.CloseKey();
  EXPECT_EQ(reg.CurrentKey(), nullptr);
  EXPECT_EQ(reg.CurrentPath(), u"");

  ASSERT_TRUE(reg.OpenKey(Path, true));
  reg.SetRootKey(HKEY_CURRENT_USER);  // unchanged root: stays open
  EXPECT_NE(reg.CurrentKey(), nullptr);
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_EQ(reg.CurrentKey(), nullptr);
  EXPECT_EQ(reg.CurrentPath(), u"");
}

TEST_F(RegistryTest, KeyExistsResolvesLikeOpenKey) {
  Create(u"A\\B");
  TRegistry reg;
  struct TCase {
    bool OpenA;  // open Path\A first
    std::u16string Key;
    bool Exists;
  };
  const std::vector<TCase> cases = {
      {false, u"\\" + Path + u"\\A\\B", true},
      {false, Path + u"\\A", true},  // relative to the root without an open key
      {false, u"\\" + Path + u"\\Missing", false},
      {false, u"B", false},
      {true, u"B", true},  // relative to the open key
      {true, u"A", false},
      {true, u"\\" + Path + u"\\A", true},
      {true, u"", true},  // the open key itself
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Key) + (c.OpenA ? " (A open)" : ""));
    reg.CloseKey();
    if (c.OpenA) {
      ASSERT_TRUE(reg.OpenKey(u"\\" + Path + u"\\A", false));
    }
    EXPECT_EQ(reg.KeyExists(c.Key), c.Exists);
  }
}

TEST_F(RegistryTest, CreateKeyCreatesEveryLevelAndKeepsTheOpenKey) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(Path, true));
  EXPECT_TRUE(reg.CreateKey(u"X\\Y"));
  EXPECT_TRUE(reg.CreateKey(u"\\" + Path + u"\\Z"));
  EXPECT_TRUE(RawKeyExists(Path + u"\\X\\Y"));
  EXPECT_TRUE(RawKeyExists(Path + u"\\Z"));
  EXPECT_EQ(reg.CurrentPath(), Path);
}

TEST_F(RegistryTest, OpenKeyReadOnlyLeavesAccessAlone) {
  Create(u"");
  TRegistry reg(KEY_READ | KEY_WRITE);
  ASSERT_TRUE(reg.OpenKeyReadOnly(Path));
  EXPECT_EQ(reg.Access(), static_cast<REGSAM>(KEY_READ | KEY_WRITE));
  EXPECT_EQ(reg.CurrentPath(), Path);
}

// Failures raise with the name of what failed and the system's error code.
TEST_F(RegistryTest, FailuresRaiseWithMessages) {
  // A volatile key cannot hold the lasting subkeys we create.
  HKEY volatileKey = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, AsWide(Path), 0, nullptr, REG_OPTION_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &volatileKey, nullptr),
            ERROR_SUCCESS);
  TRegKey owner(volatileKey);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(Path, false));
  try {
    reg.CreateKey(u"Child");
    ADD_FAILURE() << "no exception";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), u"Failed to create key Child");
    EXPECT_EQ(e.ErrorCode, static_cast<unsigned long>(ERROR_CHILD_MUST_BE_VOLATILE));
  }
  EXPECT_FALSE(reg.OpenKey(u"Child", true));
  EXPECT_EQ(reg.CurrentPath(), Path);

  // The open key is deleted behind our back.
  reg.WriteString(u"Name", u"x");
  owner.Close();
  ASSERT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, AsWide(Path)), static_cast<DWORD>(ERROR_SUCCESS));
  try {
    reg.WriteString(u"Name", u"y");
    ADD_FAILURE() << "no exception";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), u"Failed to set data for 'Name'");
    EXPECT_EQ(e.ErrorCode, static_cast<unsigned long>(ERROR_KEY_DELETED));
  }
  try {
    reg.ReadString(u"Name");
    ADD_FAILURE() << "no exception";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), u"Failed to get data for 'Name'");
  }
  try {
    TStringList names;
    reg.GetKeyNames(names);
    ADD_FAILURE() << "no exception";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), u"Failed to list the contents of key " + Path);
  }
}

TEST_F(RegistryTest, ValuesRoundTripWithTheirRegistryTypes) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(Path, true));
  reg.WriteString(u"Text", u"C:\\Programme\\Vexilon \u00e4\u4e2d");
  reg.WriteString(u"Empty", u"");
  reg.WriteString(u"", u"default value");
  reg.WriteExpandString(u"Expand", u"%SystemRoot%\\x");
  reg.WriteInteger(u"Negative", -5);
  reg.WriteInteger(u"Min", INT32_MIN);
  reg.WriteBool(u"Yes", true);
  reg.WriteBool(u"No", false);

  EXPECT_EQ(reg.ReadString(u"Text"), u"C:\\Programme\\Vexilon \u00e4\u4e2d");
  EXPECT_EQ(reg.ReadString(u"Empty"), u"");
  EXPECT_TRUE(reg.ValueExists(u"Empty"));
  EXPECT_EQ(reg.ReadString(u""), u"default value");
  EXPECT_EQ(reg.ReadString(u"Expand"), u"%SystemRoot%\\x");  // never expanded
  EXPECT_EQ(reg.ReadInteger(u"Negative"), -5);
  EXPECT_EQ(reg.ReadInteger(u"Min"), INT32_MIN);
  EXPECT_TRUE(reg.ReadBool(u"Yes"));
  EXPECT_FALSE(reg.ReadBool(u"No"));

  struct TRaw {
    std::u16string Name;
    DWORD Type;
    DWORD Size;
  };
  const std::vector<TRaw> raw = {
      {u"Text", REG_SZ, 2 * (23 + 1)},  // the terminator is stored
      {u"Empty", REG_SZ, 2},
      {u"Expand", REG_EXPAND_SZ, 2 * (14 + 1)},
      {u"Yes", REG_DWORD, 4},
  };
  for (const TRaw& r : raw) {
    SCOPED_TRACE(ToUtf8(r.Name));
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(RawValue(Path, r.Name, type, data));
    EXPECT_EQ(type, r.Type);
    EXPECT_EQ(data.size(), r.Size);
  }
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(RawValue(Path, u"Yes", type, data));
  EXPECT_EQ(data[0], 1);
}

TEST_F(RegistryTest, MissingValues) {
  Create(u"");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(Path, false));
  EXPECT_FALSE(reg.ValueExists(u"Missing"));
  EXPECT_FALSE(reg.ValueExists(u""));  // a fresh key has no default value
  EXPECT_EQ(reg.ReadString(u"Missing"), u"");
  EXPECT_FALSE(reg.DeleteValue(u"Missing"));
  try {
    reg.ReadInteger(u"Missing");
    FAIL() << "no exception";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), u"Failed to get data for 'Missing'");
    EXPECT_EQ(e.ErrorCode, static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
  }
  EXPECT_THROW(reg.ReadBool(u"Missing"), ERegistryException);
}

TEST_F(RegistryTest, WrongDataTypeRaises) {
  const DWORD dword = 7;
  const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const wchar_t multi[] = L"a\0b\0";
  SetRaw(u"", u"Dword", REG_DWORD, &dword, 4);
  SetRaw(u"", u"Binary4", REG_BINARY, eight, 4);
  SetRaw(u"", u"Binary8", REG_BINARY, eight, 8);
  SetRaw(u"", u"Multi", REG_MULTI_SZ, multi, sizeof(multi));
  SetRaw(u"", u"Text", REG_SZ, L"12", 6);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(Path, false));
  struct TCase {
    std::u16string Name;
    bool AsString;
  };
  const std::vector<TCase> cases = {
      {u"Dword", true},    {u"Binary4", true},  {u"Multi", true},
      {u"Binary4", false}, {u"Binary8", false}, {u"Text", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Name) + (c.AsString ? " as string" : " as integer"));
    try {
      if (c.AsString)
        reg.ReadString(c.Name);
      else
        reg.ReadInteger(c.Name);
      ADD_FAILURE() << "no exception";
    } catch (const ERegistryException& e) {
      EXPECT_EQ(e.Message(), u"Invalid data type for '" + c.Name + u"'");
    }
  }
}

// Data that other programs wrote carelessly must not make us read past it.
TEST_F(RegistryTest, StringDataWithoutTerminatorOrWithEmbeddedOnes) {
  struct TCase {
    const char* Label;
    std::vector<BYTE> Bytes;
    std::u16string Expected;
  };
  const std::vector<TCase> cases = {
      {"no terminator", {'a', 0, 'b', 0, 'c', 0}, u"abc"},
      {"odd size", {'a', 0, 'b', 0, 'c', 0, 'd'}, u"abc"},
      {"embedded terminator", {'a', 0, 'b', 0, 0, 0, 'c', 0, 0, 0}, u"ab"},
      {"no data", {}, u""},
      {"one byte", {'a'}, u""},
  };
  int n = 0;
  for (const TCase& c : cases) {
    const std::u16string name = u"V" + IntToStr(++n);
    SetRaw(u"", name, REG_SZ, c.Bytes.data(), static_cast<DWORD>(c.Bytes.size()));
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(Path));
  n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    EXPECT_EQ(reg.ReadString(u"V" + IntToStr(++n)), c.Expected);
  }
}

TEST_F(RegistryTest, WithoutOpenKeyValuesAreMissingAndWritesRaise) {
  TRegistry reg;
  EXPECT_FALSE(reg.ValueExists(u"x"));
  EXPECT_EQ(reg.ReadString(u"x"), u"");
  EXPECT_FALSE(reg.DeleteValue(u"x"));
  EXPECT_FALSE(reg.HasSubKeys());
  EXPECT_THROW(reg.WriteString(u"x", u"y"), ERegistryException);
  EXPECT_THROW(reg.WriteInteger(u"x", 1), ERegistryException);
  EXPECT_THROW(reg.ReadInteger(u"x"), ERegistryException);
  TStringList names;
  names.Add(u"stale");
  reg.GetKeyNames(names);
  EXPECT_EQ(names.Count(), 0);
}

TEST_F(RegistryTest, DeleteValueRemovesOnlyThatValue) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(Path, true));
  reg.WriteString(u"A", u"1");
  reg.WriteString(u"B", u"2");
  EXPECT_TRUE(reg.DeleteValue(u"A"));
  EXPECT_FALSE(reg.ValueExists(u"A"));
  EXPECT_TRUE(reg.ValueExists(u"B"));
}

TEST_F(RegistryTest, DeleteKeyRemovesTheWholeTree) {
  const DWORD one = 1;
  SetRaw(u"Tree\\A\\B\\C", u"v", REG_DWORD, &one, 4);
  SetRaw(u"Tree\\A", u"v", REG_DWORD, &one, 4);
  Create(u"Tree\\D");
  Create(u"Sibling");
  TRegistry reg;
  EXPECT_TRUE(reg.DeleteKey(u"\\" + Path + u"\\Tree"));
  EXPECT_FALSE(RawKeyExists(Path + u"\\Tree"));
  EXPECT_TRUE(RawKeyExists(Path + u"\\Sibling"));
  EXPECT_FALSE(reg.DeleteKey(u"\\" + Path + u"\\Tree"));  // gone already
}

TEST_F(RegistryTest, DeleteKeyRelativeToTheOpenKey) {
  Create(u"A\\B\\C");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(Path, false));
  EXPECT_FALSE(reg.DeleteKey(u""));  // never the open key's whole content
  EXPECT_TRUE(RawKeyExists(Path + u"\\A\\B\\C"));
  EXPECT_TRUE(reg.DeleteKey(u"A\\B"));
  EXPECT_FALSE(RawKeyExists(Path + u"\\A\\B"));
  EXPECT_TRUE(RawKeyExists(Path + u"\\A"));
}

TEST_F(RegistryTest, ListsSubKeysAndValues) {
  Create(u"K1");
  Create(u"K2\\Deeper");
  const DWORD one = 1;
  SetRaw(u"", u"V1", REG_DWORD, &one, 4);
  SetRaw(u"", u"", REG_DWORD, &one, 4);
  SetRaw(u"K1", u"Inner", REG_DWORD, &one, 4);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(Path));
  EXPECT_TRUE(reg.HasSubKeys());
  TStringList names;
  names.Add(u"stale");
  reg.GetKeyNames(names);
  names.Sort();
  EXPECT_EQ(names.CommaText(), u"K1,K2");
  reg.GetValueNames(names);
  names.Sort();
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(names.Strings(0), u"");  // the default value
  EXPECT_EQ(names.Strings(1), u"V1");

  ASSERT_TRUE(reg.OpenKeyReadOnly(u"K1"));
  EXPECT_FALSE(reg.HasSubKeys());
  reg.GetKeyNames(names);
  EXPECT_EQ(names.Count(), 0);
}

TEST(RootKeyName, NamesThePredefinedRootsOnly) {
  const std::vector<std::pair<HKEY, std::u16string>> cases = {
      {HKEY_CLASSES_ROOT, u"HKEY_CLASSES_ROOT"},
      {HKEY_CURRENT_USER, u"HKEY_CURRENT_USER"},
      {HKEY_LOCAL_MACHINE, u"HKEY_LOCAL_MACHINE"},
      {HKEY_USERS, u"HKEY_USERS"},
      {HKEY_PERFORMANCE_DATA, u"HKEY_PERFORMANCE_DATA"},
      {HKEY_CURRENT_CONFIG, u"HKEY_CURRENT_CONFIG"},
      {HKEY_DYN_DATA, u"HKEY_DYN_DATA"},
      {HKEY_PERFORMANCE_TEXT, u""},
      {nullptr, u""},
  };
  for (const auto& [key, name] : cases) EXPECT_EQ(RootKeyName(key), name) << ToUtf8(name);

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(u"Software"));
  EXPECT_EQ(RootKeyName(reg.CurrentKey()), u"");  // an opened key is no root
}

}  // namespace
}  // namespace vx
