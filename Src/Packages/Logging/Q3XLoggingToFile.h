// The default log file name.
#pragma once

#include <string>

namespace q3x {

// The current local time as "YYYY-MM-DD_hh-nn-ss", for file names.
std::string LocalTimeFileStamp();

class TQ3XLogFile {
 public:
  // GetModuleBaseName, "_" and the local time "YYYY-MM-DD_hh-nn-ss" (when
  // asked), "_", the process id and ".log", joined to the temporary folder
  // (an absolute name stays as it is).
  static std::string DefaultLogFileName(bool aUseTimeStamp);
};

}  // namespace q3x
