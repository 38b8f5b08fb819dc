// The activities JSON client: one authenticated request per call, no state.
#pragma once

#include <string>

#include "WebServices/Q3XActivitiesWebService.h"

namespace q3x {

class TQ3XActivitiesWebService : public TInterfacedObject, public IQ3XActivitiesWebService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XActivitiesWebService)
  explicit TQ3XActivitiesWebService(Ptr<IQ3XRESTWebServiceHelper> AWebServiceHelper);
  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return FWebServiceHelper; }
  Ptr<rest_activities::IActivityFeed> GetActivityFeed(TDateTime AFirstDate, int32_t ACount, bool AOnlyNotRead,
                                                      TDateTime AAfterDate) override;
  Ptr<rest_activities::IActivitiesInfo> GetActivitiesInfo() override;
  void SetRead(const rest_activities::TActivities& AActivities, bool AValue) override;
  void SetRead(const std::string& AEntityUID, bool AValue) override;
  void SetRead(bool AValue) override;
  void Delete() override;
  void Delete(const Ptr<rest_activities::IActivity>& AActivity) override;

  // The feed query of the arguments, "?" and its parts ending with the time
  // part (exposed for the tests of the date texts).
  static std::string FeedQuery(TDateTime AFirstDate, int32_t ACount, bool AOnlyNotRead, TDateTime AAfterDate);
  // A local date-time as "yyyy-mm-ddThh:nn:ss.zzzZ" in UTC.
  static std::string FeedDate(TDateTime ALocal);
  // The current local time in milliseconds, 0001-01-01 being day 1.
  static int64_t FeedTime();

 private:
  Ptr<IQ3XRESTWebServiceHelper> FWebServiceHelper;
};

}  // namespace q3x
