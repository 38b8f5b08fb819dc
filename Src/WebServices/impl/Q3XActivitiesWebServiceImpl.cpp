/*
 * Sends the activity feed requests and decodes their answers. A call takes a fresh client from the
 * helper with PrepareCall(true), sends one request under KActivitiesPath and drops the client on
 * return. The two reading calls hand the answer text to Deserialize. The SetRead forms differ in
 * the JSON body they build and share PatchActivities to send it, and the two Delete forms differ
 * in the path alone.
 */
#include "WebServices/impl/Q3XActivitiesWebServiceImpl.h"

#include <cstdio>

#include "Packages/Utils/Q3XAssertions.h"
#include "WebServices/Q3XRESTWebServiceTypes.h"
#include "WebServices/impl/Q3XRESTBodies.h"
#include "WebServices/impl/RESTActivitiesImpl.h"

namespace q3x {

namespace {

const std::string KActivitiesPath = "/meet/services/json/activities";
// Days from 0001-01-01 (day 1) to 1899-12-30, the origin of TDateTime.
constexpr int64_t KDaysToDateOrigin = 693594;

// The action texts passed in are written out by hand and match the names in
// TPatchActivitiesAction, so a change to one side needs the same change on the other.
TJson ActionBody(const char* AAction) {
  TJson body = TJson::object();
  body["action"] = AAction;
  return body;
}

void PatchActivities(IQ3XRESTWebServiceHelper& AHelper, const TJson& ABody) {
  const std::unique_ptr<THTTPBaseURL> client = AHelper.PrepareCall(true);
  client->Patch(KActivitiesPath, RESTRawJsonBody(ABody));
}

}  // namespace

TQ3XActivitiesWebService::TQ3XActivitiesWebService(Ptr<IQ3XRESTWebServiceHelper> AWebServiceHelper)
    : FWebServiceHelper(std::move(AWebServiceHelper)) {
  // The check reads the field because the argument has already been moved from.
  Q3X_ASSERT(FWebServiceHelper.get() != nullptr, "web service helper");
}

// Converts to UTC before splitting, so the day itself can change: at two hours ahead of UTC,
// 2024-03-05 01:07:09.045 becomes "2024-03-04T23:07:09.045Z".
std::string TQ3XActivitiesWebService::FeedDate(TDateTime ALocal) {
  uint16_t y, mo, d, h, mi, s, ms;
  DecodeDateTime(LocalToUTC(ALocal), y, mo, d, h, mi, s, ms);
  // Seven 16-bit numbers take at most five digits each; those 35, the 7 fixed characters and the
  // ending zero make 43, so the text fits.
  char text[48];
  std::snprintf(text, sizeof text, "%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ", y, mo, d, h, mi, s, ms);
  return text;
}

int64_t TQ3XActivitiesWebService::FeedTime() {
  // The product alone is 59926521600000, far past 32 bits, which is why the day constant is an
  // int64_t.
  return KDaysToDateOrigin * MSecsPerDay + DateTimeToMSecs(Now());
}

// Leaves out each part whose argument is zero, negative or false. With no dates, a count of 20 and
// AOnlyNotRead set, the result is "?count=20&onlyNotRead=true&time=" and the number.
std::string TQ3XActivitiesWebService::FeedQuery(TDateTime AFirstDate, int32_t ACount, bool AOnlyNotRead,
                                                TDateTime AAfterDate) {
  std::string query;
  const auto part = [&query](const std::string& AText) {
    // The first part added opens the query with "?", whichever it is, and later ones join with
    // "&".
    query += query.empty() ? '?' : '&';
    query += AText;
  };
  // The dates go as they are: their characters need no encoding.
  if (AFirstDate.Value != 0) part("beforeDate=" + FeedDate(AFirstDate));
  if (ACount > 0) part("count=" + std::to_string(ACount));
  if (AOnlyNotRead) part("onlyNotRead=true");
  if (AAfterDate.Value != 0) part("afterDate=" + FeedDate(AAfterDate));
  // Added without a condition, so the query is never empty.
  part("time=" + std::to_string(FeedTime()));
  return query;
}

Ptr<rest_activities::IActivityFeed> TQ3XActivitiesWebService::GetActivityFeed(TDateTime AFirstDate,
                                                                              int32_t ACount,
                                                                              bool AOnlyNotRead,
                                                                              TDateTime AAfterDate) {
  const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
  const std::string query = FeedQuery(AFirstDate, ACount, AOnlyNotRead, AAfterDate);
  return rest_activities::TActivityFeed::Deserialize(client->Get(KActivitiesPath + query));
}

Ptr<rest_activities::IActivitiesInfo> TQ3XActivitiesWebService::GetActivitiesInfo() {
  const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
  return rest_activities::TActivitiesInfo::Deserialize(client->Get(KActivitiesPath + "/info"));
}

void TQ3XActivitiesWebService::SetRead(const rest_activities::TActivities& AActivities, bool AValue) {
  TJson body = ActionBody(AValue ? "SET_READ" : "SET_UNREAD");
  TJson uids = TJson::array();
  // A nil activity adds an empty text, so the array keeps the length and order of the list; an
  // empty list still sends an empty array.
  for (const Ptr<rest_activities::IActivity>& activity : AActivities)
    uids.push_back(activity ? activity->GetEntityUID() : std::string());
  body["entitiesUID"] = std::move(uids);
  PatchActivities(*FWebServiceHelper, body);
}

void TQ3XActivitiesWebService::SetRead(const std::string& AEntityUID, bool AValue) {
  TJson body = ActionBody(AValue ? "SET_READ" : "SET_UNREAD");
  // An empty UID leaves the member out and the body holds the action alone, unlike the list form
  // above.
  if (!AEntityUID.empty()) body["entitiesUID"] = TJson::array({AEntityUID});
  PatchActivities(*FWebServiceHelper, body);
}

// Names no entities: the action text itself widens the request to the whole feed.
void TQ3XActivitiesWebService::SetRead(bool AValue) {
  PatchActivities(*FWebServiceHelper, ActionBody(AValue ? "SET_READ_ALL" : "SET_UNREAD_ALL"));
}

void TQ3XActivitiesWebService::Delete() {
  const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
  client->Delete(KActivitiesPath);
}

void TQ3XActivitiesWebService::Delete(const Ptr<rest_activities::IActivity>& AActivity) {
  // A nil activity here is a caller's slip (a row whose activity is gone);
  // taking it for "all" would empty the whole feed.
  Q3X_ASSERT(AActivity.get() != nullptr, "a");
  const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
  client->Delete(KActivitiesPath + "/entity/" + RESTPathSegment(AActivity->GetEntityUID()));
}

Ptr<IQ3XActivitiesWebService> CreateActivitiesWebService(
    const Ptr<IQ3XRESTWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XActivitiesWebService, TQ3XActivitiesWebService>(AWebServiceHelper);
}

}  // namespace q3x
