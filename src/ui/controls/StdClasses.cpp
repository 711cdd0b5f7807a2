#include "ui/controls/StdClasses.h"

namespace vx {

void RegisterStandardClasses() {
#define VX_REGISTER_CLASS(T) RegisterPublishedClass(StaticClassInfoOf<T>());
#define VX_REGISTER_CONTROL(T, Factory) VX_REGISTER_CLASS(T)
  VX_STANDARD_CLASSES(VX_REGISTER_CLASS, VX_REGISTER_CONTROL)
#undef VX_REGISTER_CONTROL
#undef VX_REGISTER_CLASS
}

}  // namespace vx
