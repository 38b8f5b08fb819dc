// A displayer of HTTP request errors that only logs them (at warning
// level, the message as it is, its arguments unused) and answers true.
#pragma once

#include "Packages/Network/HTTP1/Q3XExceptionHandler.h"

namespace q3x {

class TQ3XLogHTTPRequestExceptionDisplayer : public TInterfacedObject, public IQ3XDisplayer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDisplayer)
  std::string ClassName() const override { return "TQ3XLogHTTPRequestExceptionDisplayer"; }
  bool Display(const std::string& AMessage, const std::vector<std::string>& AArgs) override;
};

}  // namespace q3x
