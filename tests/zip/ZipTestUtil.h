// Shared helpers of the ZIP reader tests: fixture paths and contents, a scratch directory,
// and a small archive writer for hostile and damaged archives.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../common/ScratchName.h"
#include "rtl/SysUtils.h"

namespace vx::ziptest {

inline std::u16string FixturePath(const std::string& name) {
  return FromUtf8(std::string(VX_ZIP_TEST_DATA) + "/" + name);
}

inline std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Fixture(const std::string& name) {
  return ReadFileBytes(std::filesystem::path(FixturePath(name)));
}

// The contents make_fixtures.sh packs.
inline const std::string kHello = "Hello, world!\n";
inline std::string DataBin() {
  std::string s(70000, '\0');
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>((i * 7) % 251);
  return s;
}

// A fresh directory, removed with everything in it.
class TScratchDir {
 public:
  TScratchDir() {
    Path_ = std::filesystem::temp_directory_path() / vx::test::ScratchName("vxzip-test-");
    std::filesystem::remove_all(Path_);
    std::filesystem::create_directories(Path_);
  }
  ~TScratchDir() {
    std::error_code ec;
    // Read-only files made by a test would stop the removal on Windows.
    for (auto& e : std::filesystem::recursive_directory_iterator(Path_, ec))
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(Path_, ec);
  }
  const std::filesystem::path& Path() const { return Path_; }
  std::u16string U16() const { return Path_.u16string(); }
  // Every file and directory below, relative, with "/" separators, sorted.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::recursive_directory_iterator(Path_))
      names.push_back(std::filesystem::relative(e.path(), Path_).generic_string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path Path_;
};

inline void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
inline void Put64(std::string& s, uint64_t v) {
  Put32(s, static_cast<uint32_t>(v));
  Put32(s, static_cast<uint32_t>(v >> 32));
}
inline void Set32(std::string& s, size_t at, uint32_t v) {
  std::string b;
  Put32(b, v);
  s.replace(at, 4, b);
}
inline void Set16(std::string& s, size_t at, uint32_t v) {
  std::string b;
  Put16(b, v);
  s.replace(at, 2, b);
}

inline uint32_t Get16(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8);
}
inline uint32_t Get32(const std::string& s, size_t at) {
  return Get16(s, at) | (Get16(s, at + 2) << 16);
}

// Where the stored bytes of entry Name (what follows its local header) lie in Zip.
struct TStoredData {
  size_t Offset = 0;
  size_t Size = 0;
};
inline TStoredData StoredData(const std::string& zip, const std::string& name) {
  for (size_t at = zip.find("PK\x01\x02"); at != std::string::npos;
       at = zip.find("PK\x01\x02", at + 4)) {
    if (Get16(zip, at + 28) != name.size() || zip.compare(at + 46, name.size(), name) != 0)
      continue;
    const size_t local = Get32(zip, at + 42);
    return {local + 30 + Get16(zip, local + 26) + Get16(zip, local + 28), Get32(zip, at + 20)};
  }
  ADD_FAILURE() << "no entry " << name;
  return {};
}

inline std::string RawDeflate(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

struct TSpec {
  std::string Name;
  std::string Data;
  uint16_t Method = 0;    // 0 stored, 8 deflated
  uint32_t UnixMode = 0;  // made on Unix with this mode when not 0
};

// Writes a plain archive. Zip64 puts every size and offset in ZIP64 fields and adds the
// ZIP64 end records. Layout facts the damage tests use: the local header of the first entry
// is at 0; its data at 30 + name length.
inline std::string BuildZip(const std::vector<TSpec>& specs, bool zip64 = false) {
  std::string out;
  std::string central;
  for (const TSpec& e : specs) {
    const std::string stored = e.Method == 8 ? RawDeflate(e.Data) : e.Data;
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(e.Data.data()), static_cast<uInt>(e.Data.size())));
    const uint32_t offset = static_cast<uint32_t>(out.size());
    Put32(out, 0x04034b50);
    Put16(out, 20);
    Put16(out, 0);
    Put16(out, e.Method);
    Put16(out, 0);       // time 00:00
    Put16(out, 0x5264);  // date 2021-03-04
    Put32(out, crc);
    Put32(out, static_cast<uint32_t>(stored.size()));
    Put32(out, static_cast<uint32_t>(e.Data.size()));
    Put16(out, static_cast<uint32_t>(e.Name.size()));
    Put16(out, 0);
    out += e.Name;
    out += stored;

    Put32(central, 0x02014b50);
    Put16(central, e.UnixMode != 0 ? 0x0314 : 0x0014);
    Put16(central, zip64 ? 45 : 20);
    Put16(central, 0);
    Put16(central, e.Method);
    Put16(central, 0);
    Put16(central, 0x5264);
    Put32(central, crc);
    Put32(central, zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(stored.size()));
    Put32(central, zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(e.Data.size()));
    Put16(central, static_cast<uint32_t>(e.Name.size()));
    Put16(central, zip64 ? 28 : 0);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put32(central, e.UnixMode << 16);
    Put32(central, zip64 ? 0xFFFFFFFF : offset);
    central += e.Name;
    if (zip64) {
      Put16(central, 1);
      Put16(central, 24);
      Put64(central, e.Data.size());
      Put64(central, stored.size());
      Put64(central, offset);
    }
  }
  const uint64_t cdOffset = out.size();
  out += central;
  if (zip64) {
    const uint64_t recordPos = out.size();
    Put32(out, 0x06064b50);
    Put64(out, 44);
    Put16(out, 45);
    Put16(out, 45);
    Put32(out, 0);
    Put32(out, 0);
    Put64(out, specs.size());
    Put64(out, specs.size());
    Put64(out, central.size());
    Put64(out, cdOffset);
    Put32(out, 0x07064b50);
    Put32(out, 0);
    Put64(out, recordPos);
    Put32(out, 1);
  }
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, zip64 ? 0xFFFF : static_cast<uint32_t>(specs.size()));
  Put16(out, zip64 ? 0xFFFF : static_cast<uint32_t>(specs.size()));
  Put32(out, zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(central.size()));
  Put32(out, zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(cdOffset));
  Put16(out, 0);
  return out;
}

}  // namespace vx::ziptest
