// The XML reader and writer at scale, for xml_bench.py:
//   bench_xml generate FILE MB   writes a translation document of about MB megabytes
//   bench_xml read FILE          reads FILE into a tree; prints the seconds
//   bench_xml roundtrip FILE OUT reads FILE and writes the tree to OUT; prints both times
//   bench_xml hostile DIR        writes crafted documents into DIR and reads each: how long
//                                it took and how it ended
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "rtl/SysUtils.h"
#include "xml/LaXmlFile.h"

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

std::string Repeat(const std::string& S, int N) {
  std::string out;
  for (int i = 0; i < N; ++i) out += S;
  return out;
}

// Documents that once took minutes or gigabytes: every one must end within a second or so.
int Hostile(const std::string& Dir) {
  std::string attributes = "<r";
  for (int i = 0; i < 100000; ++i) attributes += " a" + std::to_string(i) + "=''";
  attributes += "/>";
  std::string self = "<?xml version='1.0'?><!DOCTYPE r [";
  while (self.size() < 81000) {
    self += "<!ENTITY e" + std::to_string(self.size()) + " SYSTEM 'self.xml'>";
  }
  self += "]><r/>";
  const struct {
    const char* Name;
    std::string Text;
  } cases[] = {
      {"100,000 attributes (1 MB)", attributes},
      {"81 KB including itself", self},
      {"63 bytes of self-referring markup", "<!DOCTYPE r [<!ENTITY a \"<r/>&a;&a;\">]><r>&a;</r>"},
      {"50,000 references to markup", "<!DOCTYPE r [<!ENTITY a \"<x>" + std::string(100, 'y') +
                                          "</x>\">]><r>" + Repeat("&a;", 50000) + "</r>"},
      {"100,000 references in one text",
       "<!DOCTYPE r [<!ENTITY a \"x\">]><r>" + Repeat("&a;", 100000) + "</r>"},
      {"100,000 ampersands, no name",
       "<!DOCTYPE r [<!ENTITY a \"x\">]><r>" + Repeat("& ", 100000) + ";&a;</r>"},
  };
  for (const auto& c : cases) {
    const std::string file = Dir + "/self.xml";
    std::ofstream(file, std::ios::binary) << c.Text;
    vx::TLaXmlFile xml;
    const auto start = std::chrono::steady_clock::now();
    std::string outcome = "read";
    try {
      xml.LoadFromFile(vx::FromUtf8(file));
    } catch (const vx::EXmlException& e) {
      outcome = "refused: " + vx::ToUtf8(e.Detail);
    } catch (const vx::Exception& e) {
      outcome = "refused: " + vx::ToUtf8(e.Message());
    }
    std::printf("%-36s %8.3f s  %s\n", c.Name, Seconds(start), outcome.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  try {
    if (command == "hostile" && argc == 3) return Hostile(argv[2]);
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
  std::cerr << "usage: bench_xml generate FILE MB | read FILE | roundtrip FILE OUT | "
               "hostile DIR\n";
  return 2;
}
