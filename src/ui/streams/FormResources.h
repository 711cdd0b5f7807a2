// Where form streams come from: the RCDATA resource named after a form's class in the
// current resource module (the satellite while one is loaded). A small interface so that
// the native build and the tests serve streams from memory, and the Windows build from a
// module.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class TFormResources {
 public:
  virtual ~TFormResources() = default;
  // The stream of that class in the current language, valid while this source lives; false
  // when the module has none.
  virtual bool Find(std::u16string_view ClassName, std::span<const uint8_t>& Data) const = 0;
};

// Streams held in memory, by class name (ASCII case ignored, as resource names are).
class TMemoryFormResources : public TFormResources {
 public:
  void Add(std::u16string_view ClassName, std::vector<uint8_t> Data);
  void Clear() { Streams_.clear(); }
  bool Find(std::u16string_view ClassName, std::span<const uint8_t>& Data) const override;

 private:
  std::map<std::u16string, std::vector<uint8_t>> Streams_;
};

// The source forms are created and translated from. Not owned; an empty built-in source
// until one is set. Returns the previous one.
TFormResources* SetFormResources(TFormResources* Source);
TFormResources& CurrentFormResources();

}  // namespace vx
