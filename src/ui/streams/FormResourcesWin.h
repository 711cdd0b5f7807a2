// Form streams from a Windows module: the RCDATA resource named after the class. The
// executable serves the built-in English forms; a loaded satellite its language's.
#pragma once

#include <windows.h>

#include "ui/streams/FormResources.h"

namespace vx {

class TModuleFormResources : public TFormResources {
 public:
  // Module is not owned and must stay loaded while this source is in use.
  explicit TModuleFormResources(HMODULE Module) : Module_(Module) {}
  bool Find(std::u16string_view ClassName, std::span<const uint8_t>& Data) const override;
  HMODULE Module() const { return Module_; }

 private:
  HMODULE Module_;
};

}  // namespace vx
