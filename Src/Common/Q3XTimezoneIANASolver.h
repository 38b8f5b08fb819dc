// The IANA name of a time zone ("Europe/Paris"): the solvers that find the
// local zone's name, either from the system file "/etc/timezone" or by
// matching what the C library reports of the local zone against the zone
// names of the time-zone database, and that describe any zone at a moment.
#pragma once

#include <string>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XException.h"

namespace q3x {

// A zone name the time-zone database does not know.
Q3X_DECLARE_ERROR(ETimeZoneNotFound, EQ3XException)

struct IQ3XTimezoneIANASolver : virtual IInterface {
  Q3X_INTERFACE(IQ3XTimezoneIANASolver, IInterface, "{6E2D9B41-0C7A-4F35-B8E1-2A9D4C6F8B03}")
  virtual std::string ID() = 0;
  virtual std::string DisplayName() = 0;
  virtual std::string Abbreviation() = 0;
};

struct IQ3XTimezoneIANADBSolver : virtual IInterface {
  Q3X_INTERFACE(IQ3XTimezoneIANADBSolver, IInterface, "{A4C81F27-5D3B-4E69-9B70-E1F2C3D4A5B6}")
  // Clears AData and fills it with every zone name of the database, aliases
  // excluded, in the database's order (assertion "slst" for no list).
  virtual void getAllKnownTimeZone(std::vector<std::string>* AData) = 0;
  // The zone aTimeZone described at aDateTime (on that zone's clock),
  // optionally as daylight time; ETimeZoneNotFound for an unknown name.
  virtual Ptr<IQ3XTimezoneIANASolver> getTimeZone(const std::string& aTimeZone, TDateTime aDateTime,
                                                  bool AForceDaylight) = 0;
  // "IANADB v%s TZDB v%s": the version of the zone data and of the library.
  virtual std::string DBInfoVersion() = 0;
  // The IANA name for what the platform reports of a zone (see the
  // implementation for the order of the attempts); empty when none fits.
  virtual std::string SolveFromIANA(const std::string& AId, const std::string& ADisplayName,
                                    const std::string& AAbrev, bool AUseETCTimeZoneFileOnPosix) = 0;
};

// The process-wide solver of the local zone, made on first call; when making
// it raises, there is none and the next call tries again.
Ptr<IQ3XTimezoneIANASolver> GetTimezoneIANASolver();
// The process-wide database solver, made on first call.
Ptr<IQ3XTimezoneIANADBSolver> GetTimezoneIANADBSolver();
// Forgets the local zone's solver, so that the next call decides again
// (tests; the program decides once per run).
void ReleaseTimezoneIANASolver();

// The file that names the local zone on its first line ("/etc/timezone");
// tests point it elsewhere.
std::string TimezoneFilePath();
void SetTimezoneFilePath(const std::string& APath);

}  // namespace q3x
