#include "wizard/RunningPrograms.h"

#include <algorithm>
#include <array>

#include "localization/LaUtils.h"
#include "rtl/SysUtils.h"

namespace vx {

namespace {

// The file names the setup has been shipped under.
constexpr std::array<std::u16string_view, 7> kSetupNames = {
    u"Vexi.exe", u"VX10.exe", u"VX10W.exe", u"VX10A.exe", u"VX11.exe", u"VX11W.exe", u"VX11A.exe"};
constexpr std::u16string_view kApplicationName = u"Vexilon.exe";

}  // namespace

TRunningConflict FindRunningConflict(const std::vector<TProcessEntry>& Processes, uint32_t OwnId,
                                     std::u16string_view OwnFileName) {
  const std::u16string own = ExtractFileName(OwnFileName);
  int setups = 1;  // this one
  for (const TProcessEntry& process : Processes) {
    if (process.Id == OwnId) continue;
    const std::u16string name = ExtractFileName(process.ExeFile);
    if (SameText(name, kApplicationName)) return TRunningConflict::Application;
    const bool setup = (!own.empty() && SameText(name, own)) ||
                       std::any_of(kSetupNames.begin(), kSetupNames.end(),
                                   [&](std::u16string_view n) { return SameText(name, n); });
    if (setup) ++setups;
  }
  return setups >= 2 ? TRunningConflict::AnotherSetup : TRunningConflict::None;
}

}  // namespace vx
