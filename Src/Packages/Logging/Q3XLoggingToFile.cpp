/*
 * Builds default log file names from the module name, the process id and, when asked, the local
 * time, and places them in the temporary folder.
 */
#include "Packages/Logging/Q3XLoggingToFile.h"

#include <unistd.h>

#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XMisc.h"
#include "Packages/Utils/Q3XPath.h"

namespace q3x {

std::string LocalTimeFileStamp() {
  uint16_t y, mo, d, h, mi, s, ms;
  DecodeDateTime(Now(), y, mo, d, h, mi, s, ms);
  return Format("%.4d-%.2d-%.2d_%.2d-%.2d-%.2d", y, mo, d, h, mi, s);
}

std::string TQ3XLogFile::DefaultLogFileName(bool aUseTimeStamp) {
  const std::string name =
      Format("%s%s_%d%s", GetModuleBaseName(), aUseTimeStamp ? "_" + LocalTimeFileStamp() : "",
             static_cast<int>(getpid()), ".log");
  // Only a module name that is itself absolute gets here; joining it to the folder would double
  // the path.
  if (!name.empty() && name[0] == '/') return name;
  std::string dir = GetTempDir();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + name;
}

}  // namespace q3x
