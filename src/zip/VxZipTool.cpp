#include "zip/VxZipTool.h"

#include <exception>
#include <new>

#include "res/LaStrings.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "zip/LaZipReader.h"
#include "zip/ZipError.h"

namespace vx {

namespace {

constexpr char kUsage[] =
    "usage: vxzip list ARCHIVE\n"
    "       vxzip test [-p PASSWORD] ARCHIVE\n"
    "       vxzip extract [-p PASSWORD] ARCHIVE DIR\n";

int Usage(std::ostream& Err) {
  Err << kUsage;
  return 2;
}

}  // namespace

int RunVxZip(const std::vector<std::u16string>& Args, std::ostream& Out, std::ostream& Err) {
  if (Args.empty()) return Usage(Err);
  const std::u16string& command = Args[0];
  std::vector<std::u16string> operands;
  std::string password;
  bool hasPassword = false;
  for (size_t i = 1; i < Args.size(); ++i) {
    if (Args[i] == u"-p" && command != u"list" && !hasPassword && operands.empty()) {
      if (++i == Args.size()) return Usage(Err);
      // Passwords are taken as UTF-8 bytes, as the archivers on this side write them.
      password = ToUtf8(Args[i]);
      hasPassword = true;
    } else {
      operands.push_back(Args[i]);
    }
  }
  const size_t wanted = command == u"list" || command == u"test" ? 1
                        : command == u"extract"                  ? 2
                                                                 : 0;
  if (wanted == 0 || operands.size() != wanted) return Usage(Err);

  try {
    TLaZipReader reader;
    reader.OpenFile(operands[0]);
    if (command == u"list") {
      for (const TLaZipEntry& e : reader.Entries()) {
        Out << e.UncompressedSize << '\t' << e.CompressedSize << '\t' << e.Method << '\t'
            << ToUtf8(e.FileName) << '\n';
      }
      Out.flush();
      return 0;
    }
    reader.Password = password;
    if (command == u"test") {
      reader.Test();
      return 0;
    }
    reader.DestDir = operands[1];
    reader.RecreateDirs = true;
    reader.OverwriteMode = TZipOverwriteMode::Always;
    // No one to ask for another password: a wrong one fails the extraction.
    reader.OnBadPassword = [&reader](int64_t index, std::string&) {
      throw EZipError(Format(LoadResString(res::SZipWrongPassword),
                             {reader.ArchiveName(), reader.Entries()[index].FileName}));
    };
    reader.UnZip();
    return 0;
  } catch (const Exception& e) {
    Err << "vxzip: " << ToUtf8(e.Message()) << '\n';
  } catch (const std::bad_alloc&) {
    Err << "vxzip: out of memory\n";
  } catch (const std::exception& e) {
    Err << "vxzip: " << e.what() << '\n';
  }
  return 1;
}

}  // namespace vx
