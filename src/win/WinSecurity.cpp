#include "win/WinSecurity.h"

#include <windows.h>
// After <windows.h>.
#include <aclapi.h>
#include <sddl.h>

#include <array>
#include <memory>
#include <random>

#include "win/WinHandle.h"
#include "win/WinString.h"

namespace vx {

namespace {

struct TLocalFree {
  void operator()(void* p) const { LocalFree(p); }
};
template <class T>
using TLocalPtr = std::unique_ptr<T, TLocalFree>;

// The trusted writers: LocalSystem, the administrators, the installer service.
constexpr std::array<const wchar_t*, 3> kTrustedSids = {
    L"S-1-5-18", L"S-1-5-32-544",
    L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"};

std::wstring SidText(PSID Sid) {
  wchar_t* text = nullptr;
  if (Sid == nullptr || !ConvertSidToStringSidW(Sid, &text)) return {};
  const TLocalPtr<wchar_t> owner(text);
  return text;
}

bool IsTrusted(PSID Sid) {
  const std::wstring text = SidText(Sid);
  for (const wchar_t* trusted : kTrustedSids)
    if (text == trusted) return true;
  return false;
}

// The rights that let someone put a file of their own where ours was.
constexpr ACCESS_MASK kWriteRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD |
                                     DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// The owner SID new objects of this process get, as text.
std::wstring ProcessOwnerSid() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return {};
  const THandle token(raw);
  DWORD size = 0;
  GetTokenInformation(token.Get(), TokenOwner, nullptr, 0, &size);
  if (size == 0) return {};
  std::unique_ptr<BYTE[]> buffer(new BYTE[size]);
  if (!GetTokenInformation(token.Get(), TokenOwner, buffer.get(), size, &size)) return {};
  return SidText(reinterpret_cast<TOKEN_OWNER*>(buffer.get())->Owner);
}

// A junction or symbolic link by its attributes. Windows opens the link itself when asked
// to; Wine opens what it points to, but shows the link in the attributes of its name.
bool IsLink(const std::u16string& Path) {
  const DWORD attributes = GetFileAttributesW(AsWide(Path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace

bool LetsOthersWrite(void* Descriptor) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  BOOL present = FALSE, defaulted = FALSE;
  if (Descriptor == nullptr || !GetSecurityDescriptorOwner(Descriptor, &owner, &defaulted) ||
      !GetSecurityDescriptorDacl(Descriptor, &present, &dacl, &defaulted))
    return true;
  // An owner may always change the access list.
  if (!IsTrusted(owner)) return true;
  if (!present || dacl == nullptr) return true;  // no list: everyone has every right
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) return true;
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    if (header->AceFlags & INHERIT_ONLY_ACE) continue;  // for what is made inside, later
    if (header->AceType == ACCESS_DENIED_ACE_TYPE || header->AceType == SYSTEM_AUDIT_ACE_TYPE ||
        header->AceType == SYSTEM_ALARM_ACE_TYPE || header->AceType == 0x11 /* label */)
      continue;
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) return true;  // a kind we cannot judge
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    if ((allowed->Mask & kWriteRights) == 0) continue;
    if (!IsTrusted(const_cast<DWORD*>(&allowed->SidStart))) return true;
  }
  return false;
}

bool IsDirectoryWritableByOthers(std::u16string_view Directory) {
  const std::u16string path(Directory);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(AsWide(path), SE_FILE_OBJECT,
                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
    return true;
  const TLocalPtr<void> held(descriptor);
  return LetsOthersWrite(descriptor);
}

std::u16string CreatePrivateTempDirectory() {
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH) return {};
  const std::wstring owner = ProcessOwnerSid();
  // Protected: nothing inherited from the temporary folder, where the user may do anything.
  std::wstring sddl = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
  if (!owner.empty()) sddl += L"(A;OICI;FA;;;" + owner + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                            &descriptor, nullptr))
    return {};
  const TLocalPtr<void> held(descriptor);
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t name[32];
    wsprintfW(name, L"vx%08x%08x", random(), random());
    const std::wstring path = std::wstring(temp, length) + name;
    if (CreateDirectoryW(path.c_str(), &attributes)) return FromWide(path.c_str());
    // A name someone else has taken is never used; anything else is a real failure.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

THandle HoldDirectory(const std::u16string& Directory) {
  // No delete sharing: renaming or deleting the directory needs it. The link itself is
  // opened, never what it points to.
  THandle held(CreateFileW(AsWide(Directory), FILE_READ_ATTRIBUTES | READ_CONTROL,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!held) return held;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(held.Get(), &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || IsLink(Directory))
    return THandle();
  // Elevated, this process's new objects belong to the administrators: a folder someone
  // else made in its place between its making and this look belongs to that someone.
  const std::wstring owner = ProcessOwnerSid();
  PSID folderOwner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(held.Get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &folderOwner,
                      nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
    return THandle();
  const TLocalPtr<void> heldDescriptor(descriptor);
  PSID processOwner = nullptr;
  if (!owner.empty() && ConvertStringSidToSidW(owner.c_str(), &processOwner)) {
    const TLocalPtr<void> heldSid(processOwner);
    if (IsTrusted(processOwner) && !EqualSid(processOwner, folderOwner)) return THandle();
  }
  return held;
}

bool IsHeldDirectory(HANDLE Held, const std::u16string& Path) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  constexpr DWORD kLinkItself = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
  const THandle now(CreateFileW(AsWide(Path), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                OPEN_EXISTING, kLinkItself, nullptr));
  BY_HANDLE_FILE_INFORMATION held{}, found{};
  if (!now || !GetFileInformationByHandle(Held, &held) ||
      !GetFileInformationByHandle(now.Get(), &found) ||
      (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || IsLink(Path))
    return false;
  // Wine forgets the volume of a handle whose directory was renamed (it says 0).
  const bool sameVolume = held.dwVolumeSerialNumber == found.dwVolumeSerialNumber ||
                          held.dwVolumeSerialNumber == 0 || found.dwVolumeSerialNumber == 0;
  return sameVolume && held.nFileIndexHigh == found.nFileIndexHigh &&
         held.nFileIndexLow == found.nFileIndexLow;
}

}  // namespace vx
