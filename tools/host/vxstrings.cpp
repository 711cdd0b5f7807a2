// vxstrings: turns the string-table sources into the program's string resources.
//
//   vxstrings OUT_HEADER OUT_CPP OUT_RC SOURCE.txt...
//   vxstrings --satellite LANGUAGE LANGID OUT_RC SOURCE.txt... --translations TRANSLATION.txt...
//   vxstrings --status LANGUAGE SOURCE.txt... --translations TRANSLATION.txt...
//
// Each source holds the English strings of one area. A source line is   Name Id "text"   ;
// blank lines and lines starting with '#' are skipped. The text is UTF-8 with the escapes \"
// \\ \n \t \r. The header declares one constant per name, the C++ file holds the built-in
// (English) table that LoadResString falls back to, and the .rc file is the same table as a
// Windows STRINGTABLE (UTF-8, windres -c 65001).
//
// A translation line is   Name "text"   . --satellite writes the STRINGTABLE of one language
// (LANGUAGE such as DEU, LANGID such as "0x07, 0x01") and fails when the translations miss a name
// of the sources, name one the sources lack, or read other Format arguments than the English text.
// --status prints what a language lacks, as lines ready to translate, and exits with 1 when it
// lacks anything.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "rtl/FormatPlaceholders.h"

namespace {

struct Entry {
  std::string name;
  long id = 0;
  std::string text;   // UTF-8, escapes resolved
  std::string where;  // file and line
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

// Appends the entries of one source (with ids) or translation (without); names and ids must
// be unique across all files of the kind.
void ReadSource(const std::string& path, bool withIds, std::vector<Entry>& entries,
                std::set<std::string>& names, std::set<long>& ids) {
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
    if (withIds ? !(fields >> e.name >> e.id) : !(fields >> e.name) || e.name[0] == '"')
      Fail(where, withIds ? "expected: Name Id \"text\"" : "expected: Name \"text\"");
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
    if (withIds && (e.id < 1 || e.id > 65535)) Fail(where, "id must be within 1..65535");
    if (!names.insert(e.name).second) Fail(where, "duplicate name " + e.name);
    if (withIds && !ids.insert(e.id).second) Fail(where, "duplicate id " + std::to_string(e.id));
    e.where = where;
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

std::string StringTableRc(const std::vector<Entry>& entries, const std::string& language) {
  std::ostringstream rc;
  rc << "// Generated by vxstrings. Do not edit. Compile with windres -c 65001.\n"
     << "#pragma code_page(65001)\n";
  if (!language.empty()) rc << "LANGUAGE " << language << "\n";
  rc << "STRINGTABLE\nBEGIN\n";
  for (const Entry& e : entries) rc << "  " << e.id << ", " << RcLiteral(e.text) << "\n";
  rc << "END\n";
  return rc.str();
}

// What a translation lacks or gets wrong against the English sources.
struct Review {
  std::vector<const Entry*> missing;       // English entries without a translation
  std::vector<const Entry*> unknown;       // translations of names the sources lack
  std::vector<const Entry*> badArguments;  // translations reading other Format arguments
  std::vector<Entry> translated;           // in English order, with the English ids
};

Review Compare(const std::vector<Entry>& english, const std::vector<Entry>& translations) {
  Review r;
  std::map<std::string, const Entry*> byName;
  for (const Entry& t : translations) byName[t.name] = &t;
  std::set<std::string> known;
  for (const Entry& e : english) {
    known.insert(e.name);
    auto it = byName.find(e.name);
    if (it == byName.end()) {
      r.missing.push_back(&e);
      continue;
    }
    if (!vx::SamePlaceholders(std::string_view(e.text), std::string_view(it->second->text))) {
      r.badArguments.push_back(it->second);
      continue;
    }
    Entry t = *it->second;
    t.id = e.id;
    r.translated.push_back(t);
  }
  for (const Entry& t : translations)
    if (!known.count(t.name)) r.unknown.push_back(&t);
  return r;
}

// The text as a translation line would spell it.
std::string SourceLiteral(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

// Reads "SOURCE... --translations TRANSLATION..." from argv[first].
void ReadLanguage(int argc, char** argv, int first, std::vector<Entry>& english,
                  std::vector<Entry>& translations) {
  std::set<std::string> names, translatedNames;
  std::set<long> ids, unused;
  bool inTranslations = false;
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--translations") {
      inTranslations = true;
    } else if (inTranslations) {
      ReadSource(arg, false, translations, translatedNames, unused);
    } else {
      ReadSource(arg, true, english, names, ids);
    }
  }
  if (!inTranslations) Fail("vxstrings", "--translations is missing");
}

int Satellite(int argc, char** argv) {
  std::vector<Entry> english, translations;
  ReadLanguage(argc, argv, 5, english, translations);
  const Review r = Compare(english, translations);
  const std::string language = argv[2];
  for (const Entry* e : r.missing)
    std::cerr << e->where << ": error: " << e->name << " has no " << language << " translation\n";
  for (const Entry* t : r.unknown)
    std::cerr << t->where << ": error: " << t->name << " is no string of the program\n";
  for (const Entry* t : r.badArguments)
    std::cerr << t->where << ": error: " << t->name
              << " reads other Format arguments than the English text\n";
  if (!r.missing.empty() || !r.unknown.empty() || !r.badArguments.empty()) {
    std::cerr << "vxstrings: see the translation status with: tools/vx strings\n";
    return 1;
  }
  WriteIfChanged(argv[4], StringTableRc(r.translated, argv[3]));
  return 0;
}

int Status(int argc, char** argv) {
  std::vector<Entry> english, translations;
  ReadLanguage(argc, argv, 3, english, translations);
  const Review r = Compare(english, translations);
  const std::string language = argv[2];
  std::cout << language << ": " << r.translated.size() << " of " << english.size()
            << " strings translated";
  if (r.missing.empty() && r.unknown.empty() && r.badArguments.empty()) {
    std::cout << ", complete\n";
    return 0;
  }
  std::cout << "\n";
  // Grouped by the English file, so each block can be pasted into the language's file of
  // the same name.
  std::string file;
  for (const Entry* e : r.missing) {
    const std::string source = e->where.substr(0, e->where.rfind(':'));
    if (source != file) {
      file = source;
      std::cout << "  missing (from " << file << "):\n";
    }
    std::cout << "    " << e->name << " " << SourceLiteral(e->text) << "\n";
  }
  for (const Entry* t : r.unknown) std::cout << "  unknown: " << t->where << " " << t->name << "\n";
  for (const Entry* t : r.badArguments)
    std::cout << "  other Format arguments than English: " << t->where << " " << t->name << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--satellite" && argc >= 7) return Satellite(argc, argv);
  if (mode == "--status" && argc >= 4) return Status(argc, argv);
  if (argc < 5 || mode.rfind("--", 0) == 0) {
    std::cerr << "usage: vxstrings OUT_HEADER OUT_CPP OUT_RC SOURCE.txt...\n"
              << "       vxstrings --satellite LANGUAGE LANGID OUT_RC SOURCE.txt... --translations "
                 "TRANSLATION.txt...\n"
              << "       vxstrings --status LANGUAGE SOURCE.txt... --translations "
                 "TRANSLATION.txt...\n";
    return 2;
  }
  std::vector<Entry> entries;
  std::set<std::string> names;
  std::set<long> ids;
  std::string src;
  for (int i = 4; i < argc; ++i) {
    ReadSource(argv[i], true, entries, names, ids);
    src += (i > 4 ? " " : "") + std::string(argv[i]);
  }

  std::ostringstream h, cpp;
  h << "// Generated by vxstrings from " << src << ". Do not edit.\n#pragma once\n\n"
    << "namespace vx::res {\n\n";
  for (const Entry& e : entries) h << "inline constexpr int " << e.name << " = " << e.id << ";\n";
  h << "\n}  // namespace vx::res\n";

  cpp << "// Generated by vxstrings. Do not edit.\n#include \"rtl/ResString.h\"\n\n"
      << "namespace vx {\n\nconst TBuiltinString kBuiltinStrings[] = {\n";
  for (const Entry& e : entries) cpp << "    {" << e.id << ", " << CppLiteral(e, e.name) << "},\n";
  cpp << "};\nconst int kBuiltinStringCount = " << entries.size() << ";\n\n}  // namespace vx\n";

  WriteIfChanged(argv[1], h.str());
  WriteIfChanged(argv[2], cpp.str());
  WriteIfChanged(argv[3], StringTableRc(entries, ""));
  return 0;
}
