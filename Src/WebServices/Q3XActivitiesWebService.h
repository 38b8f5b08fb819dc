// The JSON client of the signed-in user's activity feed: a page of the
// feed, its counters, marking activities read or unread, deleting them.
#pragma once

#include <cstdint>
#include <string>

#include "WebServices/Q3XRESTWebServiceHelper.h"
#include "WebServices/RESTActivities.h"

namespace q3x {

struct IQ3XActivitiesWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XActivitiesWebService, IQ3XWebService, "{6D2F8B41-A3C7-4E59-9B08-E1F4C7A2D635}")
  // At most ACount activities (any number for 0 or less), only the unread
  // ones when AOnlyNotRead, created before AFirstDate and after AAfterDate
  // (local times; zero for no bound).
  virtual Ptr<rest_activities::IActivityFeed> GetActivityFeed(TDateTime AFirstDate, int32_t ACount,
                                                              bool AOnlyNotRead, TDateTime AAfterDate) = 0;
  virtual Ptr<rest_activities::IActivitiesInfo> GetActivitiesInfo() = 0;
  // Marks the entities of the activities read or unread.
  virtual void SetRead(const rest_activities::TActivities& AActivities, bool AValue) = 0;
  // Marks the activities of one entity; an empty UID sends the action alone.
  virtual void SetRead(const std::string& AEntityUID, bool AValue) = 0;
  // Marks every activity of the feed.
  virtual void SetRead(bool AValue) = 0;
  // Deletes every activity of the feed.
  virtual void Delete() = 0;
  // Deletes the activities of the activity's entity. A nil activity sends
  // nothing and fails its assertion: the whole feed goes only by Delete().
  virtual void Delete(const Ptr<rest_activities::IActivity>& AActivity) = 0;
};

Ptr<IQ3XActivitiesWebService> CreateActivitiesWebService(
    const Ptr<IQ3XRESTWebServiceHelper>& AWebServiceHelper);

}  // namespace q3x
