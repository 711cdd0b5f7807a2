// Everything the setup's forms need before the first one is made: the classes form
// streams may name, the windows of our own controls, form streams taken from the current
// resource module (the satellite while one is loaded), and the language switch's passes
// over the open forms (re-translation, mirroring, reading order).
#pragma once

#include "ui/streams/FormResources.h"

namespace vx {

// Idempotent.
void InitializeSetupForms();

// The re-translation pass the language switch runs: every open form and data module gets
// the current resource module's streams. When one of those streams cannot be read, no form
// is touched and the answer is false; when a value cannot be applied, every change is taken
// back and the error is thrown on.
bool RetranslateOpenForms();

// Form streams of the module resources come from now (the satellite while one is loaded).
class TResourceModuleFormResources : public TFormResources {
 public:
  bool Find(std::u16string_view ClassName, std::span<const uint8_t>& Data) const override;
};

}  // namespace vx
