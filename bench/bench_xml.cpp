// The XML reader and writer at scale, for xml_bench.py:
//   bench_xml generate FILE MB   writes a translation document of about MB megabytes
//   bench_xml read FILE          reads FILE into a tree; prints the seconds
//   bench_xml roundtrip FILE OUT reads FILE and writes the tree to OUT; prints both times
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "foundation/LaXmlFile.h"
#include "rtl/SysUtils.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// A document shaped like the files the tool works on: units with attributes, source and
// target texts with some escapes, notes and comments.
void Generate(const std::string& File, long Megabytes) {
  std::ofstream out(File, std::ios::binary);
  out << "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
         "<xliff version=\"1.2\">\r\n  <file source-language=\"en\" target-language=\"de\">\r\n"
         "    <body>\r\n";
  const long long target = Megabytes * 1000LL * 1000LL;
  long long written = 0;
  for (long i = 0; written < target; ++i) {
    std::string unit = "      <trans-unit id=\"u" + std::to_string(i) + "\" resname=\"IDS_STRING_" +
                       std::to_string(i * 7) +
                       "\" translate=\"yes\">\r\n"
                       "        <source>Open the file &quot;" +
                       std::to_string(i) +
                       ".txt&quot; &amp; show its &lt;contents&gt; in the editor</source>\r\n"
                       "        <target state=\"translated\">\xC3\x96"
                       "ffnen Sie die Datei "
                       "und zeigen Sie den Inhalt im Editor an (" +
                       std::to_string(i) + ")</target>\r\n";
    if (i % 10 == 0) unit += "        <note from=\"dev\">Menu item; keep the hot key.</note>\r\n";
    if (i % 25 == 0) unit += "        <!-- reviewed -->\r\n";
    unit += "      </trans-unit>\r\n";
    out << unit;
    written += static_cast<long long>(unit.size());
  }
  out << "    </body>\r\n  </file>\r\n</xliff>\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  try {
    if (command == "generate" && argc == 4) {
      Generate(argv[2], std::atol(argv[3]));
      return 0;
    }
    if ((command == "read" && argc == 3) || (command == "roundtrip" && argc == 4)) {
      vx::TLaXmlFile xml;
      auto start = std::chrono::steady_clock::now();
      xml.LoadFromFile(vx::FromUtf8(argv[2]));
      const double read = Seconds(start);
      if (command == "read") {
        std::printf("%.3f\n", read);
        return 0;
      }
      start = std::chrono::steady_clock::now();
      xml.SaveToFile(vx::FromUtf8(argv[3]));
      std::printf("%.3f %.3f\n", read, Seconds(start));
      return 0;
    }
  } catch (const vx::Exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  std::cerr << "usage: bench_xml generate FILE MB | read FILE | roundtrip FILE OUT\n";
  return 2;
}
