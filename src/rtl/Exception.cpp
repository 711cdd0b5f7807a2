#include "rtl/Exception.h"

#include "rtl/SysUtils.h"

namespace vx {

Exception::Exception(std::u16string message)
    : Message_(std::move(message)), Utf8_(ToUtf8(Message_)) {}

Exception::~Exception() = default;

void Exception::SetMessage(std::u16string message) {
  Message_ = std::move(message);
  Utf8_ = ToUtf8(Message_);
}

}  // namespace vx
