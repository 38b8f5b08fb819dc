// The usage statistics the sharing receiver writes (the last size of a
// watched desktop share) go to the client's table: the client installs the
// recorder at start-up.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XSharingStatsRecorder : virtual IInterface {
  Q3X_INTERFACE(IQ3XSharingStatsRecorder, IInterface, "{C2491FA3-453C-41CF-8D05-A3C0C745B879}")
  // Adds or replaces the statistic AName.
  virtual void SetStat(const std::string& AName, long double AValue) = 0;
};

// Installs the process-wide recorder (nil uninstalls).
void SetSharingStatsRecorder(const Ptr<IQ3XSharingStatsRecorder>& ARecorder);
// The recorder, or nil while none is installed.
IQ3XSharingStatsRecorder* GetSharingStatsRecorder();

}  // namespace q3x
