// Turns a failed HTTP request into one of the user messages (forbidden, not
// found, proxy authentication failed, socket failure, unknown) shown through
// a displayer; only a yes to the retry question after a proxy refusal asks
// for the request to be repeated.
#pragma once

#include <functional>

#include "Packages/Network/HTTP1/Q3XExceptionHandler.h"

namespace q3x {

using TQ3XExceptionHandlerEvent = std::function<void(const std::exception&)>;

class TQ3XHandleHTTPRequestException : public TInterfacedObject, public IQ3XExceptionHandler {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XExceptionHandler)
  TQ3XHandleHTTPRequestException(const Ptr<IQ3XDisplayer>& ADisplayer, TQ3XExceptionHandlerEvent AHandler);
  ~TQ3XHandleHTTPRequestException() override;
  bool Handle(const std::exception& E, const std::vector<std::string>& AArgs) override;

 private:
  Ptr<IQ3XDisplayer> FDisplayer;
  TQ3XExceptionHandlerEvent FHandler;
};

}  // namespace q3x
