// Deciding what happens after a failed request: the handler
// (IQ3XExceptionHandler) answers whether the request is to be repeated; a
// displayer shows its message to the user.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XObserverIntf.h"

namespace q3x {

struct IQ3XDisplayer : virtual IInterface {
  Q3X_INTERFACE(IQ3XDisplayer, IInterface, "{648C6AC2-71B0-434F-AB83-3F61306B9124}")
  virtual bool Display(const std::string& AMessage, const std::vector<std::string>& AArgs) = 0;
};

}  // namespace q3x
