#include "Common/impl/Q3XTimezoneIANASolverImpl.h"

#include <date/tz.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSingleton.h"

#ifndef VEXLO_DATE_VERSION
#define VEXLO_DATE_VERSION "unknown"
#endif

namespace q3x {

namespace {

// The zone names of the system's data in its own order: the zones of the
// compiled source "tzdata.zi" ("Z" lines), then its links ("L" lines, the
// alias being the second name), and the data's version ("# version 2025b").
// The library's own lists come from the folder's files, where links are
// files like any zone and the version is unknown.
struct TTimezoneNames {
  std::vector<std::string> Zones;
  std::vector<std::string> All;
  std::string Version;
};

const TTimezoneNames& TimezoneSolverNames() {
  static const TTimezoneNames names = [] {
    TTimezoneNames n;
    std::vector<std::string> links;
    std::ifstream in("/usr/share/zoneinfo/tzdata.zi");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("# version ", 0) == 0 && n.Version.empty()) {
        n.Version = std::string(TrimBlanks(std::string_view(line).substr(10)));
      } else if (line.size() > 2 && (line[0] == 'Z' || line[0] == 'L') && line[1] == ' ') {
        std::istringstream fields(line.substr(2));
        std::string first, second;
        fields >> first >> second;
        if (line[0] == 'Z' && !first.empty()) n.Zones.push_back(first);
        if (line[0] == 'L' && !second.empty()) links.push_back(second);
      }
    }
    if (n.Zones.empty()) {
      for (const date::time_zone& z : date::get_tzdb().zones) n.Zones.emplace_back(z.name());
      n.Version = date::get_tzdb().version;
    }
    n.All = n.Zones;
    n.All.insert(n.All.end(), links.begin(), links.end());
    return n;
  }();
  return names;
}

std::mutex gTimezoneFileLock;
std::string gTimezoneFilePath = "/etc/timezone";

const date::time_zone* OpenTimezone(const std::string& AName) {
  try {
    return date::locate_zone(AName);
  } catch (const std::runtime_error&) {
    throw ETimeZoneNotFound("Time zone \"%s\" not found", {AName});
  }
}

date::sys_time<std::chrono::milliseconds> TimezoneSolverNow() {
  return date::sys_time<std::chrono::milliseconds>(
      std::chrono::milliseconds(DateTimeToMSecs(NowUTC()) - int64_t(UnixDateDelta) * MSecsPerDay));
}

// The zone's period at a moment; with AForceDaylight, a period of daylight
// time of the same year when the moment falls in standard time (the standard
// one for a zone without daylight time).
date::sys_info TimezonePeriodAt(const date::time_zone* AZone, date::sys_time<std::chrono::milliseconds> AWhen,
                                bool AForceDaylight) {
  date::sys_info info = AZone->get_info(AWhen);
  if (!AForceDaylight || info.save != std::chrono::minutes(0)) return info;
  const date::year y = date::year_month_day(date::floor<date::days>(AWhen)).year();
  date::sys_seconds t = date::sys_days(y / 1 / 1);
  const date::sys_seconds end = date::sys_days((y + date::years(1)) / 1 / 1);
  for (int i = 0; i < 16 && t < end; ++i) {
    const date::sys_info p = AZone->get_info(t);
    if (p.save != std::chrono::minutes(0)) return p;
    if (p.end <= t) break;
    t = p.end;
  }
  return info;
}

// A moment on the zone's own clock, as the moment it stands for: the later
// reading when the clock skips it; when it occurs twice, the standard-time
// one unless daylight time is forced.
date::sys_time<std::chrono::milliseconds> TimezoneLocalToSys(const date::time_zone* AZone, TDateTime ALocal,
                                                             bool AForceDaylight) {
  const date::local_time<std::chrono::milliseconds> lt(
      std::chrono::milliseconds(DateTimeToMSecs(ALocal) - int64_t(UnixDateDelta) * MSecsPerDay));
  const date::local_info li = AZone->get_info(lt);
  const bool first =
      li.result == date::local_info::unique || (li.result == date::local_info::ambiguous && AForceDaylight);
  const date::sys_info& use = first ? li.first : li.second;
  return date::sys_time<std::chrono::milliseconds>(lt.time_since_epoch() - use.offset);
}

// Delphi's comma text: parts separated by commas, and by blanks unless in
// double quotes ("" inside quotes is one quote).
std::vector<std::string> TimezoneSplitCommaText(std::string_view AText) {
  std::vector<std::string> parts;
  size_t i = 0;
  const auto blank = [&](size_t k) { return static_cast<unsigned char>(AText[k]) <= ' '; };
  while (i < AText.size() && blank(i)) ++i;
  while (i < AText.size()) {
    std::string part;
    if (AText[i] == '"') {
      ++i;
      while (i < AText.size()) {
        if (AText[i] == '"') {
          if (i + 1 < AText.size() && AText[i + 1] == '"') {
            part += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        part += AText[i++];
      }
      while (i < AText.size() && AText[i] != ',' && !blank(i)) part += AText[i++];
    } else {
      while (i < AText.size() && AText[i] != ',' && !blank(i)) part += AText[i++];
    }
    parts.push_back(std::move(part));
    while (i < AText.size() && blank(i)) ++i;
    if (i < AText.size() && AText[i] == ',') {
      ++i;
      while (i < AText.size() && blank(i)) ++i;
      if (i == AText.size()) parts.emplace_back();
    }
  }
  return parts;
}

// Whether ANeedle occurs in AHay; an empty needle occurs nowhere.
bool TimezoneNameContains(const std::string& AHay, const std::string& ANeedle) {
  return !ANeedle.empty() && AHay.find(ANeedle) != std::string::npos;
}

}  // namespace

std::string TimezoneFilePath() {
  std::lock_guard g(gTimezoneFileLock);
  return gTimezoneFilePath;
}

void SetTimezoneFilePath(const std::string& APath) {
  std::lock_guard g(gTimezoneFileLock);
  gTimezoneFilePath = APath;
}

// -- the local zone -------------------------------------------------------------

TQ3XTimeZoneIANASolverAuto::TQ3XTimeZoneIANASolverAuto() {
  // What the C library reports: the standard and daylight abbreviations as
  // the identifier, the one in force now as display name and abbreviation.
  tzset();
  std::string id = tzname[0] ? tzname[0] : "";
  if (tzname[1] && *tzname[1] && id != tzname[1]) id += std::string(",") + tzname[1];
  const time_t now = time(nullptr);
  struct tm parts {};
  localtime_r(&now, &parts);
  const std::string abbrev = parts.tm_zone ? parts.tm_zone : "";
  const std::string name =
      std::string(TrimBlanks(GetTimezoneIANADBSolver()->SolveFromIANA(id, abbrev, abbrev, true)));
  if (!name.empty()) FInternalDB = OpenTimezone(name);
}

std::string TQ3XTimeZoneIANASolverAuto::ID() { return FInternalDB ? std::string(FInternalDB->name()) : ""; }

std::string TQ3XTimeZoneIANASolverAuto::DisplayName() { return Abbreviation(); }

std::string TQ3XTimeZoneIANASolverAuto::Abbreviation() {
  if (!FInternalDB) return {};
  return TimezonePeriodAt(FInternalDB, TimezoneSolverNow(), false).abbrev;
}

// -- one zone at a moment ---------------------------------------------------------

TQ3XTimeZoneIANASolver::TQ3XTimeZoneIANASolver(const std::string& aTimeZone, TDateTime aDateTime,
                                               bool AForceDaylight)
    : FInternalDB(OpenTimezone(aTimeZone)), FDateTime(aDateTime), FForceDL(AForceDaylight) {}

std::string TQ3XTimeZoneIANASolver::ID() { return std::string(FInternalDB->name()); }

// The zone data has no long names: the display name is the abbreviation in
// force.
std::string TQ3XTimeZoneIANASolver::DisplayName() { return Abbreviation(); }

std::string TQ3XTimeZoneIANASolver::Abbreviation() {
  return TimezonePeriodAt(FInternalDB, TimezoneLocalToSys(FInternalDB, FDateTime, FForceDL), FForceDL).abbrev;
}

// -- the database -------------------------------------------------------------------

void TQ3XTimeZoneIANADBSolver::getAllKnownTimeZone(std::vector<std::string>* AData) {
  Q3X_ASSERT(AData != nullptr, "slst");
  *AData = TimezoneSolverNames().Zones;
}

Ptr<IQ3XTimezoneIANASolver> TQ3XTimeZoneIANADBSolver::getTimeZone(const std::string& aTimeZone,
                                                                  TDateTime aDateTime, bool AForceDaylight) {
  return MakeAs<IQ3XTimezoneIANASolver, TQ3XTimeZoneIANASolver>(aTimeZone, aDateTime, AForceDaylight);
}

std::string TQ3XTimeZoneIANADBSolver::DBInfoVersion() {
  return Format("IANADB v%s TZDB v%s", TimezoneSolverNames().Version, std::string(VEXLO_DATE_VERSION));
}

// 1. With AUseETCTimeZoneFileOnPosix and the file present, its first line
//    (nothing when it has none) and nothing else.
// 2. Otherwise the parts of AId (comma text); none gives nothing.
// 3.-4. The zone names (aliases included) in which a part occurs, part by
//    part, in the database's order: the first whose abbreviation now is AAbrev.
// 5. Else the same over the list extended by the names in which
//    ADisplayName occurs.
std::string TQ3XTimeZoneIANADBSolver::SolveFromIANA(const std::string& AId, const std::string& ADisplayName,
                                                    const std::string& AAbrev,
                                                    bool AUseETCTimeZoneFileOnPosix) {
  if (AUseETCTimeZoneFileOnPosix) {
    const std::string path = TimezoneFilePath();
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
      std::ifstream in(path);
      if (!in) throw EFOpenError(Format("Cannot open file \"%s\"", path));
      std::string line;
      if (!std::getline(in, line)) return {};
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
  }
  const std::vector<std::string> parts = TimezoneSplitCommaText(AId);
  if (parts.empty()) return {};
  const TTimezoneNames& names = TimezoneSolverNames();
  std::vector<std::string> candidates;
  for (const std::string& part : parts)
    for (const std::string& zone : names.All)
      if (TimezoneNameContains(zone, part)) candidates.push_back(zone);
  const date::sys_time<std::chrono::milliseconds> now = TimezoneSolverNow();
  const auto first = [&]() -> std::string {
    for (const std::string& c : candidates)
      if (TimezonePeriodAt(OpenTimezone(c), now, false).abbrev == AAbrev) return c;
    return {};
  };
  std::string result = first();
  if (!result.empty()) return result;
  for (const std::string& zone : names.All)
    if (TimezoneNameContains(zone, ADisplayName)) candidates.push_back(zone);
  return first();
}

// -- the process-wide solvers ---------------------------------------------------------

Ptr<IQ3XTimezoneIANASolver> GetTimezoneIANASolver() {
  return Ptr<IQ3XTimezoneIANASolver>(TQ3XSingleton<TQ3XTimeZoneIANASolverAuto>::GetInstance());
}

Ptr<IQ3XTimezoneIANADBSolver> GetTimezoneIANADBSolver() {
  return Ptr<IQ3XTimezoneIANADBSolver>(TQ3XSingleton<TQ3XTimeZoneIANADBSolver>::GetInstance());
}

void ReleaseTimezoneIANASolver() { TQ3XSingleton<TQ3XTimeZoneIANASolverAuto>::ReleaseInstance(); }

}  // namespace q3x
