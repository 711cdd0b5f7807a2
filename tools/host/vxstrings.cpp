// vxstrings: turns a string-table source into the program's string resources.
//
//   vxstrings OUT_HEADER OUT_CPP OUT_RC SOURCE.txt...
//
// Each source holds the strings of one area. A source line is   Name Id "text"   ; blank lines and
// lines starting with '#' are skipped. The text is UTF-8 with the escapes \" \\ \n \t \r. The
// header declares one constant per name, the C++ file holds the built-in (English) table that
// LoadResString falls back to, and the .rc file is the same table as a Windows STRINGTABLE (UTF-8,
// windres -c 65001).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::string name;
  long id = 0;
  std::string text;  // UTF-8, escapes resolved
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  std::cerr << where << ": error: " << what << "\n";
  std::exit(1);
}

std::vector<char32_t> DecodeUtf8(const std::string& s, const std::string& where) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) Fail(where, "invalid UTF-8");
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) Fail(where, "invalid UTF-8");
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Appends the entries of one source; names and ids must be unique across all sources.
void ReadSource(const std::string& path, std::vector<Entry>& entries, std::set<std::string>& names,
                std::set<long>& ids) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, "cannot open");
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    const std::string where = path + ":" + std::to_string(lineNo);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t p = line.find_first_not_of(" \t");
    if (p == std::string::npos || line[p] == '#') continue;
    std::istringstream fields(line.substr(p));
    Entry e;
    if (!(fields >> e.name >> e.id)) Fail(where, "expected: Name Id \"text\"");
    size_t q = line.find('"');
    if (q == std::string::npos) Fail(where, "missing opening quote");
    bool closed = false;
    for (size_t i = q + 1; i < line.size(); ++i) {
      char c = line[i];
      if (c == '"') {
        closed = line.find_first_not_of(" \t", i + 1) == std::string::npos;
        if (!closed) Fail(where, "text after the closing quote");
        break;
      }
      if (c == '\\' && i + 1 < line.size()) {
        char n = line[++i];
        switch (n) {
          case 'n':
            e.text += '\n';
            break;
          case 't':
            e.text += '\t';
            break;
          case 'r':
            e.text += '\r';
            break;
          case '"':
            e.text += '"';
            break;
          case '\\':
            e.text += '\\';
            break;
          default:
            Fail(where, std::string("unknown escape \\") + n);
        }
      } else {
        e.text += c;
      }
    }
    if (!closed) Fail(where, "missing closing quote");
    if (e.id < 1 || e.id > 65535) Fail(where, "id must be within 1..65535");
    if (!names.insert(e.name).second) Fail(where, "duplicate name " + e.name);
    if (!ids.insert(e.id).second) Fail(where, "duplicate id " + std::to_string(e.id));
    DecodeUtf8(e.text, where);
    entries.push_back(e);
  }
}

std::string CppLiteral(const Entry& e, const std::string& where) {
  std::string out = "u\"";
  char buf[16];
  for (char32_t cp : DecodeUtf8(e.text, where)) {
    if (cp >= 0x20 && cp < 0x7F && cp != '"' && cp != '\\' && cp != '?') {
      out += static_cast<char>(cp);
    } else if (cp > 0xFFFF) {
      std::snprintf(buf, sizeof buf, "\\U%08X", static_cast<unsigned>(cp));
      out += buf;
    } else {
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(cp));
      // \u below 0xA0 is not allowed in C++ literals except for $, @ and `.
      if (cp < 0xA0) std::snprintf(buf, sizeof buf, "\\x%X\" u\"", static_cast<unsigned>(cp));
      out += buf;
    }
  }
  return out + "\"";
}

std::string RcLiteral(const std::string& text) {
  std::string out = "\"";
  char buf[8];
  for (unsigned char c : text) {
    if (c == '"') {
      out += "\"\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20) {
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

void WriteIfChanged(const std::string& path, const std::string& content) {
  {
    std::ifstream old(path, std::ios::binary);
    std::stringstream ss;
    ss << old.rdbuf();
    if (old && ss.str() == content) return;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) Fail(path, "cannot write");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: vxstrings OUT_HEADER OUT_CPP OUT_RC SOURCE.txt...\n";
    return 2;
  }
  std::vector<Entry> entries;
  std::set<std::string> names;
  std::set<long> ids;
  std::string src;
  for (int i = 4; i < argc; ++i) {
    ReadSource(argv[i], entries, names, ids);
    src += (i > 4 ? " " : "") + std::string(argv[i]);
  }

  std::ostringstream h, cpp, rc;
  h << "// Generated by vxstrings from " << src << ". Do not edit.\n#pragma once\n\n"
    << "namespace vx::res {\n\n";
  for (const Entry& e : entries) h << "inline constexpr int " << e.name << " = " << e.id << ";\n";
  h << "\n}  // namespace vx::res\n";

  cpp << "// Generated by vxstrings. Do not edit.\n#include \"rtl/ResString.h\"\n\n"
      << "namespace vx {\n\nconst TBuiltinString kBuiltinStrings[] = {\n";
  for (const Entry& e : entries) cpp << "    {" << e.id << ", " << CppLiteral(e, e.name) << "},\n";
  cpp << "};\nconst int kBuiltinStringCount = " << entries.size() << ";\n\n}  // namespace vx\n";

  rc << "// Generated by vxstrings. Do not edit. Compile with windres -c 65001.\n"
     << "#pragma code_page(65001)\nSTRINGTABLE\nBEGIN\n";
  for (const Entry& e : entries) rc << "  " << e.id << ", " << RcLiteral(e.text) << "\n";
  rc << "END\n";

  WriteIfChanged(argv[1], h.str());
  WriteIfChanged(argv[2], cpp.str());
  WriteIfChanged(argv[3], rc.str());
  return 0;
}
