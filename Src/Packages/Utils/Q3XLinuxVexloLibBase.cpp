#include "Packages/Utils/Q3XLinuxVexloLibBase.h"

#include <cstdlib>

#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

bool CheckTLSCertificates(const std::string& AHost, const void* AData, int32_t ASize, std::string& AError) {
  AError.clear();
  LogHook()->LogDebug(nullptr, "QztTLSCheck start: p=%p size=%d", {AData, ASize});
  char* error = QztTLSCheck(AHost.c_str(), AData, ASize);
  LogHook()->LogDebug(nullptr, "QztTLSCheck done: p=%p", {static_cast<const void*>(error)});
  if (!error) return true;
  AError = error;
  free(error);
  return false;
}

}  // namespace q3x
