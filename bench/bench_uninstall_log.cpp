// bench_uninstall_log: how long recording and saving a large uninstall log takes, and how
// fast text files are read line by line next to `wc -l`.
//
//   bench_uninstall_log [RECORDS [TEXT_MB]]      (defaults 100000 and 100)
//
// Works in a temporary directory that it removes. The last line is
// "records=N seconds=S".
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/LaUninstallFile.h"
#include "localization/LaTextFile.h"
#include "rtl/SysUtils.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

static double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

static long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int textMb = argc > 2 ? std::atoi(argv[2]) : 100;
  const fs::path dir = fs::temp_directory_path() / "vx-bench-uninstall";
  fs::remove_all(dir);
  fs::create_directories(dir);

  // Reading: a UTF-8 file of short and long lines.
  const fs::path text = dir / "text.txt";
  {
    std::ofstream out(text, std::ios::binary);
    const std::string line = "Vexilon \xC3\xA4\xE2\x82\xAC translation memory line with some text\r\n";
    const std::string longLine = std::string(600, 'x') + "\n";
    size_t written = 0;
    for (int i = 0; written < size_t(textMb) * 1000000; ++i) {
      const std::string& l = i % 16 == 0 ? longLine : line;
      out << l;
      written += l.size();
    }
  }
  const double mb = double(fs::file_size(text)) / 1e6;
  auto start = Clock::now();
  long lines = 0;
  {
    vx::TLaTextFile file;
    file.SetEncoding(vx::teUtf8);
    file.Open(text.u16string());
    while (!file.Eof()) {
      file.ReadLine();
      ++lines;
    }
  }
  const double readSeconds = Since(start);
  start = Clock::now();
  const std::string wc = "wc -l < '" + text.string() + "' > /dev/null";
  if (std::system(wc.c_str()) != 0) std::fprintf(stderr, "wc failed\n");
  const double wcSeconds = Since(start);
  std::printf("read: %.1f MB, %ld lines, TLaTextFile %.1f MB/s, wc -l %.1f MB/s\n", mb, lines,
              mb / readSeconds, mb / wcSeconds);
  fs::remove(text);

  // Recording: distinct files below the log's directory, then one save.
  start = Clock::now();
  vx::TLaUninstallFile log;
  log.SetFileName((dir / "VxUninstall.dat").u16string());
  const std::u16string base = dir.u16string();
  for (int i = 0; i < records; ++i) {
    log.AddFile(base + u"/samples/pack" + vx::IntToStr(i % 100) + u"/file" + vx::IntToStr(i) +
                u".vxp");
  }
  log.Save();
  const double seconds = Since(start);
  std::printf("log: %lld bytes, peak RSS %ld KB\n",
              static_cast<long long>(fs::file_size(dir / "VxUninstall.dat")), PeakRssKb());
  fs::remove_all(dir);
  std::printf("records=%d seconds=%.3f\n", records, seconds);
  return 0;
}
