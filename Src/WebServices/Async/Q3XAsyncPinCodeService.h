// The asynchronous PIN-code entry: the observer receives the
// IQ3XPinCodeAuth a meeting ID and its PIN code open.
#pragma once

#include <string>

#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/Q3XUserWebServices.h"

namespace q3x {

#define Q3X_ASYNC_PIN_CODE_SERVICE(X)                                          \
  X(RequestAuth, RequestAuth, IQ3XPinCodeWebService, RequestAuth, Result, "p", \
    (const std::string& AMeetingID, const std::string& APinCode), (AMeetingID, APinCode))

struct IQ3XAsyncPinCodeService : virtual IQ3XAsyncService {
  Q3X_INTERFACE(IQ3XAsyncPinCodeService, IQ3XAsyncService, "{CDFD0D01-0E8C-4388-9B7B-FAEA79D67FD9}")
  Q3X_ASYNC_PIN_CODE_SERVICE(Q3X_ASYNC_DECLARE)
};

}  // namespace q3x
