// The statistics records posted to the server: a meeting, a moment, the
// media server concerned, the user, the session and named measurements.
// The class is in impl/RESTStatisticsImpl.h.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "WebServices/RESTCommon.h"

namespace q3x {

// Named numbers, enumerated in the order they were added; a name is there
// once.
class TTNumberDictionary {
 public:
  using TPair = std::pair<std::string, TNumber>;
  // Raises EListError ("Duplicates not allowed") when AKey is there already.
  void Add(const std::string& AKey, TNumber AValue);
  void AddOrSetValue(const std::string& AKey, TNumber AValue);
  bool TryGetValue(const std::string& AKey, TNumber& AValue) const;
  bool ContainsKey(const std::string& AKey) const;
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  void Clear() { FItems.clear(); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  std::vector<TPair> FItems;
};

struct IStatistics : virtual IInterface {
  Q3X_INTERFACE(IStatistics, IInterface, "{9E2A7C53-1D46-4B8F-B3E0-6A5C8D2F1B74}")
  virtual std::string GetMeetingId() = 0;
  virtual void SetMeetingId(const std::string& AValue) = 0;
  // Local time.
  virtual TDateTime GetTimestamp() = 0;
  virtual void SetTimestamp(TDateTime AValue) = 0;
  virtual std::string GetQsvFqdn() = 0;
  virtual void SetQsvFqdn(const std::string& AValue) = 0;
  virtual std::string GetUserEmail() = 0;
  virtual void SetUserEmail(const std::string& AValue) = 0;
  virtual std::string GetSessionId() = 0;
  virtual void SetSessionId(const std::string& AValue) = 0;
  // The record's own dictionary, to be filled in place.
  virtual TTNumberDictionary& GetValues() = 0;
  // The record as a JSON object: "meetingId", "timestamp" (milliseconds
  // since 1970-01-01 UTC), "qsvFqdn", "userEmail", "sessionId", "values".
  virtual TJson AsJSON() = 0;
};

}  // namespace q3x
