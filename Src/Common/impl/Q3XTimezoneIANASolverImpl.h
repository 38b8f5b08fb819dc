// The time-zone solvers over the date/tz library with the system's zone
// data (/usr/share/zoneinfo).
#pragma once

#include "Common/Q3XTimezoneIANASolver.h"

namespace date {
class time_zone;
}

namespace q3x {

// The local zone, decided once when made: its IANA name found by the
// database solver from what the C library reports, or from /etc/timezone.
class TQ3XTimeZoneIANASolverAuto : public TInterfacedObject, public IQ3XTimezoneIANASolver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XTimezoneIANASolver)
  TQ3XTimeZoneIANASolverAuto();
  std::string ID() override;
  std::string DisplayName() override;
  std::string Abbreviation() override;

 private:
  const date::time_zone* FInternalDB = nullptr;  // nil when no name was found
};

// One zone described at a moment.
class TQ3XTimeZoneIANASolver : public TInterfacedObject, public IQ3XTimezoneIANASolver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XTimezoneIANASolver)
  TQ3XTimeZoneIANASolver(const std::string& aTimeZone, TDateTime aDateTime, bool AForceDaylight);
  std::string ID() override;
  std::string DisplayName() override;
  std::string Abbreviation() override;

 private:
  const date::time_zone* FInternalDB;
  TDateTime FDateTime;
  bool FForceDL;
};

class TQ3XTimeZoneIANADBSolver : public TInterfacedObject, public IQ3XTimezoneIANADBSolver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XTimezoneIANADBSolver)
  void getAllKnownTimeZone(std::vector<std::string>* AData) override;
  Ptr<IQ3XTimezoneIANASolver> getTimeZone(const std::string& aTimeZone, TDateTime aDateTime,
                                          bool AForceDaylight) override;
  std::string DBInfoVersion() override;
  std::string SolveFromIANA(const std::string& AId, const std::string& ADisplayName,
                            const std::string& AAbrev, bool AUseETCTimeZoneFileOnPosix) override;
};

}  // namespace q3x
