// The exception kinds of the HTTP client. Every failure of a request is an ENetError whose
// message names the host (and the proxy, when one is used); an answer with a status other
// than 2xx is an EHttpProtocolError carrying that status.
#pragma once

#include <utility>

#include "rtl/Exception.h"

namespace vx {

VX_DECLARE_EXCEPTION(ENetError, Exception);

class EHttpProtocolError : public ENetError {
 public:
  EHttpProtocolError(std::u16string message, int statusCode)
      : ENetError(std::move(message)), StatusCode(statusCode) {}
  int StatusCode;
};

}  // namespace vx
