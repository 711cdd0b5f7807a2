// Exceptions of the runtime library: the base `Exception` with a UTF-16 message and the
// platform error kinds the rest of the program raises and catches.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace vx {

class Exception : public std::exception {
 public:
  explicit Exception(std::u16string message);
  ~Exception() override;

  const std::u16string& Message() const noexcept { return Message_; }
  void SetMessage(std::u16string message);
  // UTF-8 form of the message, for std::exception users (test output, logs).
  const char* what() const noexcept override { return Utf8_.c_str(); }

 private:
  std::u16string Message_;
  std::string Utf8_;
};

// Declares an exception kind that only narrows its base.
#define VX_DECLARE_EXCEPTION(Name, Base)                                \
  class Name : public Base {                                            \
   public:                                                              \
    explicit Name(std::u16string message) : Base(std::move(message)) {} \
  }

VX_DECLARE_EXCEPTION(ERangeError, Exception);
VX_DECLARE_EXCEPTION(EConvertError, Exception);
VX_DECLARE_EXCEPTION(EInvalidCast, Exception);
VX_DECLARE_EXCEPTION(EInvalidOperation, Exception);
VX_DECLARE_EXCEPTION(EResNotFound, Exception);
VX_DECLARE_EXCEPTION(EListError, Exception);
VX_DECLARE_EXCEPTION(EStringListError, EListError);
VX_DECLARE_EXCEPTION(EStreamError, Exception);
VX_DECLARE_EXCEPTION(EFCreateError, EStreamError);
VX_DECLARE_EXCEPTION(EFOpenError, EStreamError);
VX_DECLARE_EXCEPTION(EReadError, EStreamError);
VX_DECLARE_EXCEPTION(EWriteError, EStreamError);

// An input/output failure with the operating system's (or C runtime's) error code.
class EInOutError : public Exception {
 public:
  EInOutError(std::u16string message, int errorCode = 0)
      : Exception(std::move(message)), ErrorCode(errorCode) {}
  int ErrorCode;
};

// A failed operating-system call with its error code (GetLastError on Windows).
class EOSError : public Exception {
 public:
  EOSError(std::u16string message, unsigned long errorCode = 0)
      : Exception(std::move(message)), ErrorCode(errorCode) {}
  unsigned long ErrorCode;
};

}  // namespace vx
