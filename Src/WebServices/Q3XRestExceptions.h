// The failures of a JSON call over HTTP. They derive from the root exception
// class, not from EQ3XException, because their message carries a server's
// body as received and must not be cut.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

// An HTTP error status whose body is not a JSON error body; the message is
// the body text as received.
class EQ3XRestException : public Exception {
 public:
  using Exception::Exception;
};

// An HTTP error status whose JSON error body was decoded: the message is
// "%d: %s" of the server's code and message, Code() the server's code.
class EQ3XJSonExceptionResult : public EQ3XRestException {
 public:
  EQ3XJSonExceptionResult(int32_t ACode, std::string_view AMessage)
      : EQ3XRestException(Format("%d: %s", ACode, AMessage)), FCode(ACode) {}
  int32_t Code() const noexcept { return FCode; }

 private:
  int32_t FCode;
};

}  // namespace q3x
