#include "localization/LaUtils.h"

#include "localization/LaUtilsPlatform.h"
#include "res/LaStrings.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"

namespace vx {

namespace {

constexpr char16_t kBackslash = u'\\';

// Index just past the directory part (the last "\" or ":"), as the platform's file-name
// helpers split names.
size_t NameStart(std::u16string_view Path) {
  const size_t p = Path.find_last_of(u"\\:");
  return p == std::u16string_view::npos ? 0 : p + 1;
}

// Index of the extension's "." inside the name part, or npos.
size_t ExtensionStart(std::u16string_view Path) {
  const size_t p = Path.find_last_of(u".\\:");
  if (p == std::u16string_view::npos || Path[p] != u'.') return std::u16string_view::npos;
  return p;
}

// The volume a path lives on: "C:" for a drive, "\\server\share" for a share, empty for a
// path without either.
std::u16string_view Volume(std::u16string_view Path) {
  if (Path.size() >= 2 && Path[1] == u':') return Path.substr(0, 2);
  if (Path.size() < 2 || Path[0] != kBackslash || Path[1] != kBackslash) return {};
  size_t end = Path.find(kBackslash, 2);
  if (end != std::u16string_view::npos) end = Path.find(kBackslash, end + 1);
  return Path.substr(0, end);
}

// A Windows path cut into its root ("C:", "\\server", "\" or nothing) and its non-empty
// components with their start positions.
struct TPathParts {
  std::u16string_view Root;
  std::vector<std::u16string_view> Parts;
  std::vector<size_t> Starts;
};

TPathParts SplitPath(std::u16string_view Path) {
  TPathParts r;
  size_t pos = 0;
  if (Path.size() >= 2 && Path[0] == kBackslash && Path[1] == kBackslash) {
    pos = Path.find(kBackslash, 2);
    if (pos == std::u16string_view::npos) pos = Path.size();
    r.Root = Path.substr(0, pos);
  } else if (Path.size() >= 2 && Path[1] == u':') {
    r.Root = Path.substr(0, 2);
    pos = 2;
  } else if (!Path.empty() && Path[0] == kBackslash) {
    r.Root = Path.substr(0, 1);
    pos = 1;
  }
  while (pos < Path.size()) {
    if (Path[pos] == kBackslash) {
      ++pos;
      continue;
    }
    size_t end = Path.find(kBackslash, pos);
    if (end == std::u16string_view::npos) end = Path.size();
    r.Parts.push_back(Path.substr(pos, end - pos));
    r.Starts.push_back(pos);
    pos = end;
  }
  return r;
}

bool AllDigits(std::u16string_view Text, size_t Pos, size_t Length, int& Value) {
  if (Pos + Length > Text.size()) return false;
  Value = 0;
  for (size_t i = Pos; i < Pos + Length; ++i) {
    if (Text[i] < u'0' || Text[i] > u'9') return false;
    Value = Value * 10 + (Text[i] - u'0');
  }
  return true;
}

void AppendPadded(std::u16string& Out, int Value, int Digits) {
  std::u16string s = IntToStr(Value < 0 ? -Value : Value);
  if (static_cast<int>(s.size()) < Digits) s.insert(0, Digits - s.size(), u'0');
  if (Value < 0) Out += u'-';
  Out += s;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Windows version

TWindowsVersion WindowsVersionOf(const TOsVersionInfo& Info) {
  TWindowsVersion v;
  v.Major = Info.Major;
  v.Minor = Info.Minor;
  v.Build = Info.Build;
  v.ServicePack = Info.ServicePack;
  v.NTFamily = Info.PlatformId == kPlatformNT;
  if (Info.PlatformId == kPlatform9x) {
    // The 9x family keeps major and minor version in the build number's high word.
    v.Build &= 0xFFFF;
    if (Info.Major == 4 && Info.Minor == 0)
      v.Class = 1;
    else if (Info.Major == 4 && Info.Minor == 10)
      v.Class = 2;
    else
      v.Class = 3;
  } else if (Info.PlatformId == kPlatformNT) {
    const bool workstation = Info.ProductType == 1;
    if (Info.Major <= 4)
      v.Class = 4;
    else if (Info.Major == 5 && Info.Minor == 0)
      v.Class = 5;
    else if (Info.Major == 5 && Info.Minor == 1)
      v.Class = 6;
    else if (Info.Major == 5 && Info.Minor == 2)
      v.Class = Info.SystemMetric98 == 0 ? 7 : 8;
    else if (Info.Major == 6 && Info.Minor == 0)
      v.Class = workstation ? 9 : 10;
    else if (Info.Major == 6 && Info.Minor == 1)
      v.Class = workstation ? 12 : 11;
  }
  if (v.Class >= 5) {
    v.ServicePackMajor = Info.ServicePackMajor;
    v.ServicePackMinor = Info.ServicePackMinor;
    v.HomeEdition = (Info.SuiteMask & 0x200) != 0;
    v.ProductKind = Info.ProductType == 1 ? 0 : Info.ProductType == 2 ? 2 : 1;
  }
  return v;
}

uint8_t GetWindowsClass() {
  return GetWindowsVersion().Class;
}

bool IsWindows2000OrLater(const TWindowsVersion& Version) {
  return Version.NTFamily && Version.Major >= 5;
}

bool IsVistaOrLater(const TWindowsVersion& Version) {
  return Version.NTFamily && Version.Major >= 6;
}

bool IsWindows2000OrLater() {
  return IsWindows2000OrLater(GetWindowsVersion());
}
bool IsVistaOrLater() {
  return IsVistaOrLater(GetWindowsVersion());
}

// ---------------------------------------------------------------------------------------
// Paths

std::u16string IncludeBackslash(std::u16string_view Path) {
  std::u16string r(Path);
  if (!r.empty() && r.back() != kBackslash) r += kBackslash;
  return r;
}

std::u16string ExcludeBackslash(std::u16string_view Path) {
  if (!Path.empty() && Path.back() == kBackslash) Path.remove_suffix(1);
  return std::u16string(Path);
}

std::u16string JoinPath(std::u16string_view Dir, std::u16string_view Name) {
  while (!Name.empty() && Name.front() == kBackslash) Name.remove_prefix(1);
  while (!Dir.empty() && Dir.back() == kBackslash) Dir.remove_suffix(1);
  std::u16string r(Dir);
  r += kBackslash;
  r += Name;
  return r;
}

std::u16string ExtractFileName(std::u16string_view Path) {
  return std::u16string(Path.substr(NameStart(Path)));
}

bool IsRelativePath(std::u16string_view Path) {
  if (Path.empty() || Path[0] == kBackslash) return false;
  if (Path.size() == 1) return true;
  return Path[1] != u':';
}

bool ComputeRelativePath(std::u16string_view Path, std::u16string_view BaseDir,
                         std::u16string& Result) {
  const TPathParts from = SplitPath(BaseDir);
  const TPathParts to = SplitPath(Path);
  if (!AnsiSameText(from.Root, to.Root)) return false;
  // The target's directory is what is compared; its last component is a file unless the
  // path ends with a backslash.
  size_t toDirCount = to.Parts.size();
  if (toDirCount > 0 && Path.back() != kBackslash) --toDirCount;
  size_t common = 0;
  while (common < from.Parts.size() && common < toDirCount &&
         AnsiSameText(from.Parts[common], to.Parts[common]))
    ++common;
  // Two relative paths without a first directory in common have nothing to relate to.
  if (from.Root.empty() && common == 0) return false;
  std::u16string r;
  if (common == from.Parts.size()) {
    r = u".";
  } else {
    for (size_t i = common; i < from.Parts.size(); ++i) {
      if (!r.empty()) r += kBackslash;
      r += u"..";
    }
  }
  if (common < to.Parts.size()) {
    r += kBackslash;
    r += Path.substr(to.Starts[common]);
  }
  Result = std::move(r);
  return true;
}

std::u16string RelativePath(std::u16string_view Path, std::u16string_view Base) {
  if (Base.empty()) return std::u16string(Path);
  if (AnsiSameText(ExcludeBackslash(Path), ExcludeBackslash(Base))) return std::u16string();
  // A path on another drive or share has no relative form ("..\..\other" from one share
  // would resolve inside that share, not on the other one): keep it whole.
  const std::u16string_view volume = Volume(Path);
  const std::u16string_view baseVolume = Volume(Base);
  if (!volume.empty() && !baseVolume.empty() && !AnsiSameText(volume, baseVolume))
    return std::u16string(Path);
  std::u16string r;
  // Where the system finds no relative form either, keep the path whole rather than lose it
  // to an empty result, which would name the base itself.
  if (!detail::SystemRelativePath(Path, Base, r)) return std::u16string(Path);
  return ExcludeBackslash(r);
}

std::u16string AbsolutePath(std::u16string_view FileName, std::u16string_view BaseDir,
                            bool KeepBase) {
  std::u16string base(BaseDir);
  if (base.empty()) base = CurrentDirectory();
  if (FileName.empty() || FileName == u".") return KeepBase ? base : std::u16string();
  if (NameStart(FileName) == 0) return IncludeBackslash(base) + std::u16string(FileName);
  if (IsRelativePath(FileName)) {
    if (DirectoryExists(base)) return detail::SystemExpandPath(FileName, base);
    return IncludeBackslash(CurrentDirectory()) + std::u16string(FileName);
  }
  return std::u16string(FileName);
}

std::u16string FileTitle(std::u16string_view Path) {
  return RemoveExtension(Path.substr(NameStart(Path)));
}

std::u16string RemoveExtension(std::u16string_view Name) {
  const size_t dot = ExtensionStart(Name);
  return std::u16string(dot == std::u16string_view::npos ? Name : Name.substr(0, dot));
}

std::u16string DotExtension(std::u16string_view Extension) {
  if (Extension.empty() || Extension[0] == u'.') return std::u16string(Extension);
  return u"." + std::u16string(Extension);
}

bool IsRootPath(std::u16string_view Path) {
  if (Path.empty()) return false;
  Path.remove_suffix(1);
  if (Path.size() == 2 && Path[1] == u':') return true;
  return Path.size() > 2 && Path[0] == kBackslash && Path[1] == kBackslash &&
         Path.find(kBackslash, 2) == std::u16string_view::npos;
}

std::vector<std::u16string> DirectoryChain(std::u16string_view Path) {
  std::vector<std::u16string> chain;
  const TPathParts parts = SplitPath(Path);
  // A "\\server" root is one element that is never created; so is a drive.
  for (size_t i = 0; i < parts.Parts.size(); ++i)
    chain.emplace_back(Path.substr(0, parts.Starts[i] + parts.Parts[i].size()));
  return chain;
}

std::u16string StripRemovableDrive(std::u16string_view Path, std::u16string_view Reference) {
  return StripRemovableDrive(Path, Reference, DriveKind);
}

std::u16string StripRemovableDrive(std::u16string_view Path, std::u16string_view Reference,
                                   const std::function<TDriveKind(std::u16string_view)>& Kind) {
  if (Reference.empty() || Path.size() < 2 || Path[1] != u':') return std::u16string(Path);
  if (CharUpper(Reference[0]) != CharUpper(Path[0])) return std::u16string(Path);
  if (Kind(Path) != dkRemovable) return std::u16string(Path);
  return std::u16string(Path.substr(2));
}

TDriveKind DriveKindOfType(unsigned DriveType) {
  switch (DriveType) {
    case 2:  // DRIVE_REMOVABLE
      return dkRemovable;
    case 5:  // DRIVE_CDROM
    case 6:  // DRIVE_RAMDISK
      return dkCdRom;
    case 4:  // DRIVE_REMOTE
      return dkNetwork;
    default:
      return dkOther;
  }
}

namespace detail {

std::u16string JoinAndCollapse(std::u16string_view BaseDir, std::u16string_view FileName) {
  const std::u16string joined = IncludeBackslash(BaseDir) + std::u16string(FileName);
  const TPathParts parts = SplitPath(joined);
  std::vector<std::u16string_view> kept;
  for (std::u16string_view p : parts.Parts) {
    if (p == u".") continue;
    if (p == u"..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(p);
  }
  std::u16string r(parts.Root);
  const bool rooted = !parts.Root.empty();
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0 || (rooted && r.back() != kBackslash)) r += kBackslash;
    r += kept[i];
  }
  if (kept.empty() && rooted && parts.Root.size() == 2 && parts.Root[1] == u':') r += kBackslash;
  return r;
}

}  // namespace detail

// ---------------------------------------------------------------------------------------
// Small conversions

int PosIgnoreCase(std::u16string_view Part, std::u16string_view Text) {
  if (Part.empty() || Part.size() > Text.size()) return 0;
  const size_t p = AnsiUpperCase(Text).find(AnsiUpperCase(Part));
  return p == std::u16string::npos ? 0 : static_cast<int>(p) + 1;
}

int Utf8SequenceLength(uint8_t LeadByte) {
  if (LeadByte < 0x80) return 1;
  if (LeadByte < 0xC0) return 0;
  if (LeadByte < 0xE0) return 2;
  if (LeadByte < 0xF0) return 3;
  return 4;
}

void SwapBytes(uint16_t& Value) {
  Value = static_cast<uint16_t>((Value << 8) | (Value >> 8));
}

std::u16string FormatTimeStamp(TDateTime DateTime, bool WithMilliseconds) {
  int year, month, day, hour, minute, second, msec;
  DecodeDate(DateTime, year, month, day);
  DecodeTime(DateTime, hour, minute, second, msec);
  std::u16string r;
  AppendPadded(r, year, 4);
  AppendPadded(r, month, 2);
  AppendPadded(r, day, 2);
  AppendPadded(r, hour, 2);
  AppendPadded(r, minute, 2);
  AppendPadded(r, second, 2);
  if (WithMilliseconds) AppendPadded(r, msec, 3);
  return r;
}

TDateTime ParseTimeStamp(std::u16string_view Text) {
  if (Text.empty()) return 0;
  int year = 0, month = 0, day = 0;
  TDateTime date = 0;
  if (!AllDigits(Text, 0, 4, year) || !AllDigits(Text, 4, 2, month) ||
      !AllDigits(Text, 6, 2, day) || !TryEncodeDate(year, month, day, date))
    throw EConvertError(Format(LoadResString(res::SInvalidTimeStamp), {Text}));
  // Time parts are optional: whatever is missing or out of range counts as 0.
  auto timePart = [Text](size_t pos, size_t length, int limit) {
    int v = 0;
    return AllDigits(Text, pos, length, v) && v <= limit ? v : 0;
  };
  TDateTime time = 0;
  TryEncodeTime(timePart(8, 2, 23), timePart(10, 2, 59), timePart(12, 2, 59), timePart(14, 3, 999),
                time);
  return ComposeDateTime(date, time);
}

// ---------------------------------------------------------------------------------------
// Message boxes

void ShowInformation(std::u16string_view Text) {
  MessageBox(Text, mtInformation, {mbOK});
}

void ShowInformationFmt(std::u16string_view Fmt, std::initializer_list<TVarRec> Args) {
  ShowInformation(Format(Fmt, Args));
}

bool Confirm(std::u16string_view Text) {
  return MessageBox(Text, mtConfirmation, {mbYes, mbNo}) == mrYes;
}

bool ConfirmFmt(std::u16string_view Fmt, std::initializer_list<TVarRec> Args) {
  return Confirm(Format(Fmt, Args));
}

bool ParseFileVersion(std::span<const uint8_t> Data, std::array<uint16_t, 4>& Version) {
  Version = {0, 0, 0, 0};
  auto word = [&](size_t At) { return static_cast<uint16_t>(Data[At] | (Data[At + 1] << 8)); };
  auto dword = [&](size_t At) { return static_cast<uint32_t>(word(At) | (word(At + 2) << 16)); };
  // VS_VERSIONINFO: length, value length, type, the key "VS_VERSION_INFO", padding to a
  // 32-bit boundary, then the fixed file information (52 bytes).
  constexpr std::u16string_view kKey = u"VS_VERSION_INFO";
  constexpr size_t kKeyAt = 6, kFixedAt = 40, kFixedSize = 52;
  constexpr uint32_t kSignature = 0xFEEF04BD;
  if (Data.size() < kFixedAt + kFixedSize) return false;
  if (word(2) < kFixedSize) return false;
  for (size_t i = 0; i <= kKey.size(); ++i)
    if (word(kKeyAt + 2 * i) != (i < kKey.size() ? kKey[i] : 0)) return false;
  if (dword(kFixedAt) != kSignature) return false;
  const uint32_t ms = dword(kFixedAt + 8), ls = dword(kFixedAt + 12);
  Version = {static_cast<uint16_t>(ms >> 16), static_cast<uint16_t>(ms & 0xFFFF),
             static_cast<uint16_t>(ls >> 16), static_cast<uint16_t>(ls & 0xFFFF)};
  return true;
}

}  // namespace vx
