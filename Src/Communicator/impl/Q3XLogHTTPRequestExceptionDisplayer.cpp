#include "Communicator/Q3XLogHTTPRequestExceptionDisplayer.h"

#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

bool TQ3XLogHTTPRequestExceptionDisplayer::Display(const std::string& AMessage,
                                                   const std::vector<std::string>&) {
  // Unformatted: a "%s" in the message stays as it is.
  LogHook()->LogWarning(this, AMessage);
  return true;
}

}  // namespace q3x
