// The language manager's system side: NLS, folders, satellites and the switch.
#include <windows.h>
// After <windows.h>, whose types it uses.
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "localization/LaLocaleData.h"
#include "localization/LaResource.h"
#include "localization/LaResourcePlatform.h"
#include "rtl/FormatPlaceholders.h"
#include "rtl/FormatSettings.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "win/WinEnumCallback.h"
#include "win/WinHandle.h"
#include "win/WinRegistry.h"
#include "win/WinResStrings.h"
#include "win/WinResources.h"
#include "win/WinSafeLoad.h"
#include "win/WinSecurity.h"
#include "win/WinString.h"

namespace vx {

namespace detail {

uintptr_t CurrentKeyboardLayout() {
  return reinterpret_cast<uintptr_t>(GetKeyboardLayout(0));
}

}  // namespace detail

namespace {

const std::u16string kLanguageType = u"LANGUAGEDLL";
const std::u16string kPersonalFolderName = u"Vexilon";
const char16_t* const kLocaleKey = u"Software\\CodeGear\\Locales";

// The process-wide state of the language manager. The setup has one module, its executable.
struct TManager {
  HMODULE Instance = GetModuleHandleW(nullptr);
  std::u16string FileName;  // empty: the executable's
  TModuleHandle Satellite;  // the resource module while a satellite is in use
  std::u16string CurrentCode;
  std::u16string PreviousCode;
  uint16_t FormLanguage = 0;
  uint8_t SwitchFlags = 0;
  bool DirectionMemory = false;
  std::vector<std::u16string> ExtractedFiles;
  std::u16string PrivateFolder;  // made by ExtractLanguageFiles, removed at release
  std::u16string PrivateBase;    // the satellites' base name there
  // Held open from the folder's making to its removal: nobody can move it away and put a
  // link in its place, through which the satellites would be written or deleted.
  THandle PrivateFolderHold;
};

TManager& Manager() {
  static TManager manager;
  return manager;
}

size_t NameStart(std::u16string_view Path) {
  const size_t p = Path.find_last_of(u"\\/:");
  return p == std::u16string_view::npos ? 0 : p + 1;
}

std::u16string FileDirectory(std::u16string_view Path) {
  return ExcludeBackslash(Path.substr(0, NameStart(Path)));
}

bool IsBelowFolder(std::u16string_view Path, std::u16string_view Folder) {
  return !Folder.empty() && Path.size() > Folder.size() && Path[Folder.size()] == u'\\' &&
         Path.substr(0, Folder.size()) == Folder;
}

// The personal-folder fallback for a base file name: <personal>\Vexilon\<name>.
std::u16string PersonalBaseName(std::u16string_view FileName) {
  return JoinPath(JoinPath(GetSpecialFolder(CSIDL_PERSONAL), kPersonalFolderName),
                  FileName.substr(NameStart(FileName)));
}

std::span<const uint8_t> CarriedBytes(std::u16string_view Code) {
  if (!IsSatelliteCode(Code)) return {};
  return ModuleResourceBytes(Manager().Instance, kLanguageType, std::u16string(Code));
}

bool IsCarried(std::u16string_view Code) {
  return !CarriedBytes(Code).empty();
}

// The file holds exactly Bytes. Read with writers shut out, so what is compared is what is
// on disk.
bool FileHasBytes(const std::u16string& Path, std::span<const uint8_t> Bytes) {
  THandle file(CreateFileW(AsWide(Path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!file || !GetFileSizeEx(file.Get(), &size) ||
      static_cast<uint64_t>(size.QuadPart) != Bytes.size())
    return false;
  std::vector<uint8_t> buffer(64 * 1024);
  for (size_t done = 0; done < Bytes.size();) {
    const DWORD want = static_cast<DWORD>(std::min(buffer.size(), Bytes.size() - done));
    DWORD got = 0;
    if (!ReadFile(file.Get(), buffer.data(), want, &got, nullptr) || got != want) return false;
    if (std::memcmp(buffer.data(), Bytes.data() + done, want) != 0) return false;
    done += want;
  }
  return true;
}

bool WriteFileBytes(const std::u16string& Path, std::span<const uint8_t> Bytes) {
  DeleteFileW(AsWide(Path));
  THandle file(CreateFileW(AsWide(Path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  for (size_t done = 0; done < Bytes.size();) {
    const DWORD want = static_cast<DWORD>(std::min<size_t>(Bytes.size() - done, 1 << 20));
    DWORD put = 0;
    if (!WriteFile(file.Get(), Bytes.data() + done, want, &put, nullptr) || put != want)
      return false;
    done += want;
  }
  return true;
}

// A data-file module whose mapped bytes are the carried ones. The exclusive form keeps
// writers out while it is loaded; systems without it (before Vista) get the plain form.
HMODULE LoadVerifiedSatellite(const std::u16string& Path, std::span<const uint8_t> Bytes) {
  const TModuleImageInfo image = InspectModuleImage(Bytes.data(), Bytes.size());
  if (!image.Valid || image.ResourceSize == 0) return nullptr;
  if (!FileHasBytes(Path, Bytes)) return nullptr;
  TModuleHandle module(LoadLibraryExW(AsWide(Path), nullptr, LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE));
  if (!module && GetLastError() == ERROR_INVALID_PARAMETER)
    module.Reset(LoadLibraryExW(AsWide(Path), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  if (!module) return nullptr;
  // A data file is mapped flat at the handle with its low bits cleared: compare once more,
  // now that nobody can change it, in case it was replaced between the check and the load.
  const auto* view =
      reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(module.Get()) & ~uintptr_t(3));
  MEMORY_BASIC_INFORMATION region{};
  if (VirtualQuery(view, &region, sizeof region) == 0 || region.RegionSize < Bytes.size() ||
      std::memcmp(view, Bytes.data(), Bytes.size()) != 0)
    return nullptr;
  return module.Release();
}

// Satellite strings are used only when they read the same Format arguments as English.
TResStringLoader CheckedStringLoader(HMODULE Module) {
  return [Module](int Id, std::u16string& Text) {
    if (!LoadModuleString(Module, Id, Text)) return false;
    const std::u16string english = BuiltinResString(Id);
    return english.empty() ||
           SamePlaceholders(std::u16string_view(english), std::u16string_view(Text));
  };
}

void UnloadSatellite() {
  TManager& m = Manager();
  if (!m.Satellite) return;
  SetResStringLoader({});
  m.Satellite.Reset();
}

std::vector<LCID> SupportedLocales() {
  std::vector<LCID> locales;
  EnumerateWith(
      [&locales](LPWSTR Text) {
        locales.push_back(static_cast<LCID>(std::wcstoul(Text, nullptr, 16)));
        return true;
      },
      [](auto& Callback) { return EnumSystemLocalesW(Callback.WithoutParam, LCID_SUPPORTED); });
  return locales;
}

std::u16string AbbreviatedName(LCID Lcid) {
  return GetLocaleString(Lcid, LOCALE_SABBREVLANGNAME, u"");
}

// The code when its satellite file exists, else (longer codes, or when allowed) the code
// without its last letter when that one exists; only codes the executable carries.
std::u16string FindLanguageFile(const std::u16string& FileName, const std::u16string& Code,
                                bool Shorten) {
  if (IsCarried(Code) && FileExists(SatelliteFileName(FileName, Code))) return Code;
  if (Code.size() > 2 || (Shorten && !Code.empty())) {
    const std::u16string shorter = Code.substr(0, Code.size() - 1);
    if (IsCarried(shorter) && FileExists(SatelliteFileName(FileName, shorter))) return shorter;
  }
  return {};
}

TDateTime DateTimeOfLocalFileTime(const FILETIME& Local) {
  SYSTEMTIME st{};
  if (!FileTimeToSystemTime(&Local, &st)) return 0;
  return ComposeDateTime(EncodeDate(st.wYear, st.wMonth, st.wDay),
                         EncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// NLS

std::u16string GetLocaleString(uint32_t Lcid, uint32_t Item, std::u16string_view Default) {
  wchar_t buffer[256];
  const int length = GetLocaleInfoW(Lcid, Item, buffer, 256);
  if (length <= 0) return std::u16string(Default);
  return FromWide(buffer, static_cast<size_t>(length - 1));
}

std::u16string LocaleToLanguageCode(uint32_t Lcid) {
  if (Lcid == 0) return {};
  std::u16string code = AbbreviatedName(Lcid);
  if (SubLangId(static_cast<uint16_t>(Lcid)) == 0 && !code.empty()) code.pop_back();
  return code;
}

uint32_t LanguageCodeToLocale(std::u16string_view Code) {
  if (!Code.empty() && Code.front() == u'.') Code.remove_prefix(1);
  if (Code.empty()) return 0;
  const std::vector<LCID> locales = SupportedLocales();
  for (LCID lcid : locales)
    if (SameText(AbbreviatedName(lcid), Code)) return lcid;
  for (LCID lcid : locales) {
    std::u16string name = AbbreviatedName(lcid);
    if (name.empty()) continue;
    name.pop_back();
    if (SameText(name, Code)) return PrimaryLangId(static_cast<uint16_t>(lcid));
  }
  return 0;
}

std::u16string LocaleToIsoCode(uint32_t Lcid) {
  std::u16string code = GetLocaleString(Lcid, LOCALE_SISO639LANGNAME, u"");
  if (SubLangId(static_cast<uint16_t>(Lcid)) != 0)
    code += u"_" + GetLocaleString(Lcid, LOCALE_SISO3166CTRYNAME, u"");
  return code;
}

std::u16string GetLocaleLanguageName(uint32_t Lcid, bool Native) {
  return GetLocaleString(Lcid, Native ? LOCALE_SNATIVELANGNAME : LOCALE_SENGLANGUAGE, u"");
}

namespace {

bool IsDirectionalMark(char16_t C) {
  return C == 0x200E || C == 0x200F || C == 0x061C || (C >= 0x202A && C <= 0x202E) ||
         (C >= 0x2066 && C <= 0x2069);
}

}  // namespace

void ReloadFormatSettings(uint32_t Lcid) {
  if (Lcid == 4) Lcid = MakeLangId(4, 2);  // neutral Chinese reads as Chinese (PRC)
  TFormatSettings& f = FormatSettings();
  const auto text = [&](LCTYPE item, std::u16string_view def) {
    return GetLocaleString(Lcid, item, def);
  };
  const auto number = [&](LCTYPE item, const char16_t* def) {
    return StrToIntDef(text(item, def), StrToIntDef(def, 0));
  };
  // A separator is one character; some locales give it behind a directional mark (Arabic:
  // RLM and "/"), which alone would print dates without separators.
  const auto first = [&](LCTYPE item, char16_t def) {
    for (const char16_t c : text(item, u""))
      if (!IsDirectionalMark(c)) return c;
    return def;
  };
  for (int i = 0; i < 12; ++i) {
    f.ShortMonthNames[i] = text(LOCALE_SABBREVMONTHNAME1 + i, f.ShortMonthNames[i]);
    f.LongMonthNames[i] = text(LOCALE_SMONTHNAME1 + i, f.LongMonthNames[i]);
  }
  for (int i = 0; i < 7; ++i) {
    // Sunday first; the system counts from Monday.
    const int day = (i + 6) % 7;
    f.ShortDayNames[i] = text(LOCALE_SABBREVDAYNAME1 + day, f.ShortDayNames[i]);
    f.LongDayNames[i] = text(LOCALE_SDAYNAME1 + day, f.LongDayNames[i]);
  }
  f.CurrencyString = text(LOCALE_SCURRENCY, u"");
  f.CurrencyFormat = static_cast<uint8_t>(number(LOCALE_ICURRENCY, u"0"));
  f.NegCurrFormat = static_cast<uint8_t>(number(LOCALE_INEGCURR, u"0"));
  f.ThousandSeparator = first(LOCALE_STHOUSAND, u',');
  f.DecimalSeparator = first(LOCALE_SDECIMAL, u'.');
  f.CurrencyDecimals = static_cast<uint8_t>(number(LOCALE_ICURRDIGITS, u"0"));
  f.DateSeparator = first(LOCALE_SDATE, u'/');
  f.ShortDateFormat = TranslateDateFormat(Lcid, text(LOCALE_SSHORTDATE, u"m/d/yy"));
  f.LongDateFormat = TranslateDateFormat(Lcid, text(LOCALE_SLONGDATE, u"mmmm d, yyyy"));
  f.TimeSeparator = first(LOCALE_STIME, u':');
  f.TimeAMString = text(LOCALE_S1159, u"am");
  f.TimePMString = text(LOCALE_S2359, u"pm");
  const std::u16string hour = number(LOCALE_ITLZERO, u"0") != 0 ? u"hh" : u"h";
  std::u16string prefix, suffix;
  if (number(LOCALE_ITIME, u"0") == 0) {
    if (number(LOCALE_ITIMEMARKPOSN, u"0") != 0)
      prefix = u"AMPM ";
    else
      suffix = u" AMPM";
  }
  f.ShortTimeFormat = prefix + hour + u":mm" + suffix;
  f.LongTimeFormat = prefix + hour + u":mm:ss" + suffix;
  f.ListSeparator = first(LOCALE_SLIST, u',');

  const uint16_t system = PrimaryLangId(LANGIDFROMLCID(GetSystemDefaultLCID()));
  const int calendar = number(LOCALE_IOPTIONALCALENDAR, u"1");
  if ((system == 4 || system == 17 || system == 18) && calendar >= 3 && calendar <= 5) {
    f.EraNames.fill(u"");
    f.EraYearOffsets.fill(-1);
    // The era names, then their year offsets: at most seven of each.
    for (const bool offsets : {false, true}) {
      int count = 0;
      EnumerateWith(
          [&](LPWSTR Text) {
            if (count >= 7) return false;
            const int slot = count++;
            if (offsets)
              f.EraYearOffsets[slot] = static_cast<int>(std::wcstol(Text, nullptr, 10));
            else
              f.EraNames[slot] = FromWide(Text);
            return true;
          },
          [&](auto& Callback) {
            return EnumCalendarInfoW(Callback.WithoutParam, Lcid, static_cast<CALID>(calendar),
                                     offsets ? CAL_IYEAROFFSETRANGE : CAL_SERASTRING);
          });
    }
  }
}

std::u16string TranslateDateFormat(uint32_t Lcid, std::u16string_view Picture) {
  const int calendar = StrToIntDef(GetLocaleString(Lcid, LOCALE_ICALENDARTYPE, u"1"), 1);
  return TranslateDatePicture(Picture, calendar,
                              PrimaryLangId(LANGIDFROMLCID(GetSystemDefaultLCID())));
}

// ---------------------------------------------------------------------------------------
// Files and folders

std::u16string GetExeFileName() {
  std::u16string name(MAX_PATH, u'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, AsWide(name.data()), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      return name;
    }
    name.resize(name.size() * 2);
  }
}

std::u16string GetSpecialFolder(int Csidl) {
  using TGetFolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
  TModuleHandle module(LoadSystemLibrary(L"shfolder.dll"));
  if (!module) return {};
  FARPROC proc = GetProcAddress(module.Get(), "SHGetFolderPathW");
  if (!proc) return {};
  TGetFolderPath getFolderPath;
  static_assert(sizeof getFolderPath == sizeof proc);
  std::memcpy(&getFolderPath, &proc, sizeof proc);
  wchar_t path[MAX_PATH + 1] = {};
  if (FAILED(getFolderPath(nullptr, Csidl, nullptr, 0, path))) return {};
  return FromWide(path);
}

bool IsDirectoryWritable(std::u16string_view Directory) {
  const std::u16string dir(Directory);
  if (!DirectoryExists(dir)) {
    if (!CreateDirectoryW(AsWide(dir), nullptr)) return false;
    return RemoveDirectoryW(AsWide(dir)) != FALSE;
  }
  wchar_t name[MAX_PATH + 1] = {};
  if (GetTempFileNameW(AsWide(dir), L"vxc", 0, name) == 0) return false;
  bool ok = false;
  {
    THandle file(CreateFileW(name, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr));
    static const char line[] = "Vexilon\r\n";
    DWORD put = 0;
    ok = file && WriteFile(file.Get(), line, sizeof line - 1, &put, nullptr) &&
         put == sizeof line - 1 && FlushFileBuffers(file.Get());
  }
  return DeleteFileW(name) && ok;
}

TDateTime GetFileTimeStamp(std::u16string_view FileName) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  FILETIME local{};
  WORD dosDate = 0, dosTime = 0;
  // The file age has the two-second resolution of a DOS time stamp.
  if (FileName.empty() ||
      !GetFileAttributesExW(AsWide(std::u16string(FileName)), GetFileExInfoStandard, &data) ||
      !FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) ||
      !FileTimeToDosDateTime(&local, &dosDate, &dosTime) ||
      !DosDateTimeToFileTime(dosDate, dosTime, &local))
    return 0;
  return DateTimeOfLocalFileTime(local);
}

bool SetFileTimeStamp(std::u16string_view FileName, TDateTime Value) {
  int year, month, day, hour, minute, second, msec;
  DecodeDate(Value, year, month, day);
  DecodeTime(Value, hour, minute, second, msec);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  st.wSecond = static_cast<WORD>(second);
  st.wMilliseconds = static_cast<WORD>(msec);
  FILETIME local{}, utc{};
  if (!SystemTimeToFileTime(&st, &local) || !LocalFileTimeToFileTime(&local, &utc)) return false;
  THandle file(CreateFileW(AsWide(std::u16string(FileName)), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr));
  return file && SetFileTime(file.Get(), nullptr, nullptr, &utc);
}

// ---------------------------------------------------------------------------------------
// Satellites

std::u16string GetSatelliteBaseName() {
  const TManager& m = Manager();
  return m.PrivateBase.empty() ? GetResourceModuleFileName() : m.PrivateBase;
}

std::u16string GetResourceModuleFileName() {
  const TManager& m = Manager();
  return m.FileName.empty() ? GetExeFileName() : m.FileName;
}

void SetResourceModuleFileName(std::u16string FileName) {
  Manager().FileName = std::move(FileName);
}

std::vector<std::u16string> GetCarriedLanguages() {
  std::vector<std::u16string> codes = ModuleResourceNames(Manager().Instance, kLanguageType);
  std::erase_if(codes, [](const std::u16string& c) { return !IsSatelliteCode(c); });
  return codes;
}

int ExtractLanguageFiles(uint8_t Flags, std::u16string_view ResourceType) {
  TManager& m = Manager();
  const std::u16string type = ResourceType.empty() ? u"VEXILON" : std::u16string(ResourceType);
  const std::u16string fileName = GetResourceModuleFileName();
  std::u16string base = fileName;
  bool write = true;
  if (Flags & xfPrivateFolder) {
    const std::u16string dir = FileDirectory(fileName);
    if (IsDirectoryWritableByOthers(dir) || !IsDirectoryWritable(dir)) {
      // Where others can write (a download folder), they could swap a satellite between
      // its writing and its use: a folder of our own instead, or none at all.
      if (m.PrivateFolder.empty()) {
        m.PrivateFolder = CreatePrivateTempDirectory();
        if (!m.PrivateFolder.empty()) m.PrivateFolderHold = HoldDirectory(m.PrivateFolder);
        // Not the folder just made (someone replaced it at once): left alone, and unused.
        if (!m.PrivateFolderHold) m.PrivateFolder.clear();
        if (!m.PrivateFolder.empty())
          m.PrivateBase = m.PrivateFolder + u"\\" + ExtractFileName(fileName);
      }
      write = !m.PrivateFolder.empty();
      base = m.PrivateBase;
    }
  } else if (!IsDirectoryWritable(FileDirectory(fileName))) {
    base = PersonalBaseName(fileName);
    try {
      ForceDirectoryPath(FileDirectory(base));
    } catch (const Exception&) {
      // Writing the files below fails then, and each is skipped.
    }
  }
  int count = 0;
  const TDateTime stamp = GetFileTimeStamp(fileName);
  for (const std::u16string& code : ModuleResourceNames(m.Instance, type)) {
    if (!write) break;
    // The private folder must still be the one made for it, not a link put in its place.
    if (m.PrivateFolderHold && !IsHeldDirectory(m.PrivateFolderHold.Get(), m.PrivateFolder)) break;
    // Resource names become file extensions: only plain codes qualify.
    if (!IsSatelliteCode(code)) continue;
    const std::span<const uint8_t> bytes = ModuleResourceBytes(m.Instance, type, code);
    const std::u16string target = SatelliteFileName(base, code);
    // A file with the executable's time stamp is kept only when it holds the carried bytes:
    // a time stamp is easily made to match.
    if ((Flags & xfSkipUnchanged) && FileExists(target) && GetFileTimeStamp(target) == stamp &&
        FileHasBytes(target, bytes))
      continue;
    const bool release = code == m.CurrentCode && IsLanguageFileLoaded();
    if (release) LoadLanguageFile(u"");
    // A satellite that cannot be written is skipped: one unwritable file must not stop
    // the setup before it has a window.
    const bool written = WriteFileBytes(target, bytes) && SetFileTimeStamp(target, stamp);
    if (!written) DeleteFileW(AsWide(target));
    if (release) LoadLanguageFile(code);
    if (!written) continue;
    if (Flags & xfDeleteAtExit) m.ExtractedFiles.push_back(target);
    ++count;
  }
  if (!(IsLanguageFileLoaded() && m.ExtractedFiles.empty()))
    SetNewLanguage(LocaleToLanguageCode(GetUserDefaultLCID()), 0, u"");
  return count;
}

int GetAvailableLanguages(std::vector<TAvailableLanguage>& List, std::u16string_view FileName) {
  List.clear();
  std::u16string base = FileName.empty() ? GetSatelliteBaseName() : std::u16string(FileName);
  const std::vector<LCID> locales = SupportedLocales();
  const auto search = [&] {
    for (LCID lcid : locales) {
      const std::u16string code3 = AbbreviatedName(lcid);
      if (IsCarried(code3) && FileExists(SatelliteFileName(base, code3)))
        List.push_back({code3, lcid});
      if (code3.empty()) continue;
      const std::u16string code2 = code3.substr(0, code3.size() - 1);
      if (IsCarried(code2) && FileExists(SatelliteFileName(base, code2)) &&
          std::none_of(List.begin(), List.end(),
                       [&](const TAvailableLanguage& l) { return l.Code == code2; }))
        List.push_back({code2, PrimaryLangId(static_cast<uint16_t>(lcid))});
    }
  };
  search();
  if (List.empty()) {
    base = PersonalBaseName(base);
    search();
  }
  return static_cast<int>(List.size());
}

void* LoadLanguageModule(std::u16string_view FileName, std::u16string_view Extension) {
  TManager& m = Manager();
  const std::u16string code(Extension.substr(Extension.starts_with(u".") ? 1 : 0));
  const std::span<const uint8_t> bytes = CarriedBytes(code);
  if (bytes.empty()) return nullptr;
  for (const std::u16string& path :
       {SatelliteFileName(FileName, code), SatelliteFileName(PersonalBaseName(FileName), code)}) {
    if (HMODULE module = LoadVerifiedSatellite(path, bytes)) {
      m.PreviousCode = m.CurrentCode;
      m.CurrentCode = code;
      return module;
    }
  }
  return nullptr;
}

void* LoadLanguageFile(std::u16string_view Code) {
  TManager& m = Manager();
  if (Code.empty()) {
    UnloadSatellite();
    m.PreviousCode = m.CurrentCode;
    m.CurrentCode.clear();
    return m.Instance;
  }
  if (!IsSatelliteCode(Code)) return nullptr;
  const std::u16string fileName = GetSatelliteBaseName();
  void* module = LoadLanguageModule(fileName, u"." + std::u16string(Code));
  if (!module && Code.size() == 3)
    module = LoadLanguageModule(fileName, u"." + std::u16string(Code.substr(0, 2)));
  if (!module) return nullptr;
  UnloadSatellite();
  m.Satellite.Reset(static_cast<HMODULE>(module));
  SetResStringLoader(CheckedStringLoader(m.Satellite.Get()));
  return module;
}

namespace {

void ApplyLanguage(std::u16string_view Code, uint8_t Flags, std::u16string_view FallbackCode) {
  const uint32_t lcid = LanguageCodeToLocale(Code.empty() ? FallbackCode : Code);
  if (!(Flags & lfNoThreadLocale)) SetThreadLocale(lcid);
  if (!(Flags & lfNoFormatSettings)) ReloadFormatSettings(lcid);
  if (!(Flags & lfKeepLayoutDirection))
    detail::RunLayoutDirectionHook(IsRightToLeftLanguage(LocaleToLanguageCode(lcid)));
}

}  // namespace

bool SetNewLanguage(std::u16string_view Code, uint8_t Flags, std::u16string_view FallbackCode) {
  TManager& m = Manager();
  m.SwitchFlags = Flags;
  const std::u16string wasCurrent = m.CurrentCode, wasPrevious = m.PreviousCode;
  bool loaded = LoadLanguageFile(Code) != nullptr;
  if (loaded) {
    ApplyLanguage(Code, Flags, FallbackCode);
    bool retranslated = false;
    try {
      retranslated = detail::RunRetranslateHook();
    } catch (const std::exception&) {
      // The pass takes back its own changes; what remains is the language itself.
    }
    if (!retranslated) {
      // The open forms still show the language before: go back to it, and say so.
      LoadLanguageFile(wasCurrent);
      m.PreviousCode = wasPrevious;
      ApplyLanguage(wasCurrent, Flags, FallbackCode);
      loaded = false;
    }
  }
  if (Flags & lfSaveSetting) SaveLanguageSetting();
  return loaded;
}

void DetectStartLanguage() {
  TManager& m = Manager();
  m.PreviousCode.clear();
  if (!m.CurrentCode.empty()) return;
  try {
    const std::u16string fileName = GetSatelliteBaseName();
    std::u16string code = FindLanguageFile(fileName, GetLanguageSetting(), false);
    if (code.empty())
      code = FindLanguageFile(fileName, LocaleToLanguageCode(GetThreadLocale()), true);
    if (!code.empty()) LoadLanguageFile(code);
  } catch (const std::exception&) {
    // No window exists yet: the built-in language stays.
  }
}

std::u16string GetLanguageSetting() {
  const std::u16string name = GetResourceModuleFileName();
  const std::pair<HKEY, const char16_t*> keys[] = {
      {HKEY_CURRENT_USER, kLocaleKey},
      {HKEY_LOCAL_MACHINE, kLocaleKey},
      {HKEY_CURRENT_USER, u"Software\\Borland\\Locales"},
  };
  for (const auto& [root, path] : keys) {
    TRegistry registry(KEY_READ);
    registry.SetRootKey(root);
    if (!registry.OpenKeyReadOnly(path)) continue;
    try {
      return registry.ReadString(name);
    } catch (const Exception&) {
      return {};
    }
  }
  return {};
}

void SaveLanguageSetting() {
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (registry.OpenKey(kLocaleKey, true))
    registry.WriteString(GetResourceModuleFileName(), Manager().CurrentCode);
}

uint16_t GetFormResourceLanguage() {
  TManager& m = Manager();
  if (m.FormLanguage != 0) return m.FormLanguage;
  const std::u16string rcdata = u"#10";
  for (const std::u16string& name : ModuleResourceNames(m.Instance, rcdata)) {
    const std::span<const uint8_t> bytes = ModuleResourceBytes(m.Instance, rcdata, name);
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "TPF0", 4) != 0) continue;
    std::vector<uint16_t> languages;
    EnumerateWith(
        [&languages](HMODULE, LPCWSTR, LPCWSTR, WORD Language) {
          languages.push_back(Language);
          return true;
        },
        [&](auto& Callback) {
          return EnumResourceLanguagesW(m.Instance, RT_RCDATA, AsWide(name), Callback.WithParam,
                                        Callback.Param());
        });
    uint16_t found = 0;
    if (languages.size() == 1) {
      found = languages[0];
    } else if (!languages.empty()) {
      using TGetUILanguage = LANGID(WINAPI*)();
      uint16_t ui = 0;
      if (FARPROC proc =
              GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetUserDefaultUILanguage")) {
        TGetUILanguage getUILanguage;
        std::memcpy(&getUILanguage, &proc, sizeof proc);
        ui = getUILanguage();
      }
      for (uint16_t wanted : {ui, PrimaryLangId(ui)})
        if (found == 0 && std::find(languages.begin(), languages.end(), wanted) != languages.end())
          found = wanted;
    }
    m.FormLanguage = found;
    return found;
  }
  return 0;
}

std::u16string GetCurrentLanguage() {
  return IsLanguageFileLoaded() ? Manager().CurrentCode
                                : LocaleToLanguageCode(GetFormResourceLanguage());
}

std::u16string GetPreviousLanguage() {
  const TManager& m = Manager();
  return !m.PreviousCode.empty() ? m.PreviousCode : LocaleToLanguageCode(GetFormResourceLanguage());
}

bool IsCurrentLanguageRightToLeft() {
  return IsRightToLeftLanguage(GetCurrentLanguage());
}

bool IsPreviousLanguageRightToLeft() {
  return IsRightToLeftLanguage(GetPreviousLanguage());
}

bool IsLanguageFileLoaded() {
  return static_cast<bool>(Manager().Satellite);
}

void* GetResourceModule() {
  const TManager& m = Manager();
  return m.Satellite ? m.Satellite.Get() : m.Instance;
}

uint8_t GetSwitchFlags() {
  return Manager().SwitchFlags;
}

bool GetDirectionMemory() {
  return Manager().DirectionMemory;
}

void SetDirectionMemory(bool RightToLeft) {
  Manager().DirectionMemory = RightToLeft;
}

std::u16string GetLanguageDisplayName(std::u16string_view Code) {
  const TLaLocaleDatas& locales = LocaleDatas();
  const std::u16string localeCode = Code == u"CHT" ? u"zh.tra" : locales.WindowsCodeToCode(Code);
  std::u16string name = locales.CodeToName(localeCode);
  const std::u16string& current = Manager().CurrentCode;
  if (!(Code == current || (current.empty() && Code == u"EN")))
    name =
        Format(u"%s - %s", {name, GetLocaleLanguageName(locales.CodeToLangId(localeCode), true)});
  return name;
}

void ReleaseLanguageFiles() {
  TManager& m = Manager();
  if (!m.ExtractedFiles.empty()) {
    UnloadSatellite();
    // Moved away, with something else in its place, the private folder keeps its files:
    // deleting them by name would delete whatever that place holds.
    const bool inPlace =
        !m.PrivateFolderHold || IsHeldDirectory(m.PrivateFolderHold.Get(), m.PrivateFolder);
    for (const std::u16string& file : m.ExtractedFiles)
      if (inPlace || !IsBelowFolder(file, m.PrivateFolder)) DeleteFileW(AsWide(file));
    m.ExtractedFiles.clear();
  }
  if (!m.PrivateFolder.empty()) {
    UnloadSatellite();
    // Its files are gone: now it may go too, when it is still the folder made for them.
    const bool inPlace = IsHeldDirectory(m.PrivateFolderHold.Get(), m.PrivateFolder);
    m.PrivateFolderHold.Close();
    if (inPlace) RemoveDirectoryW(AsWide(m.PrivateFolder));  // only when nothing is left there
    m.PrivateFolder.clear();
    m.PrivateBase.clear();
  }
  m.CurrentCode.clear();
  m.PreviousCode.clear();
}

}  // namespace vx
