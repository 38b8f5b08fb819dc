// The activities JSON client against the server's stand-in: the feed query
// with its UTC dates and time value, the PATCH bodies, the DELETE paths, and
// errors reaching the caller.
#include <gtest/gtest.h>

#include "Fixtures/Q3XHttpFixture.h"
#include "Packages/Utils/Q3XTimeZoneGuard.h"
#include "WebServices/impl/Q3XActivitiesWebServiceImpl.h"
#include "WebServices/impl/RESTActivitiesImpl.h"

namespace q3x::activities_ws_test {

using test::THttpAnswer;
using test::THttpFixture;

const std::string KA = "/meet/services/json/activities";
// Central European rules: one hour ahead of UTC in winter, two in summer.
constexpr const char* KCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

THttpAnswer Ok(const std::string& ABody) {
  return {200, "OK", {{"Content-Type", "application/json"}}, ABody};
}

class ActivitiesWebServiceTest : public testing::Test {
 public:
  THttpFixture FServer;
  Ptr<IQ3XRESTWebServiceHelper> FHelper =
      CreateRESTWebServiceHelper(CreateRESTWebServiceAuthentication("ann", "jwt:T"), FServer.Url("/meet/"));
  Ptr<IQ3XActivitiesWebService> FService = CreateActivitiesWebService(FHelper);

  Ptr<rest_activities::IActivity> Activity(const std::string& AEntityUID) {
    return rest_activities::TActivity::Deserialize(
        R"({"activityUID":"a","entityUID":")" + AEntityUID +
        R"(","type":"POLL","creationDatetime":null,"readDatetime":null})");
  }
  // The target of the one feed request made by ACall, with the time value
  // checked against the values just before and after and then cut off.
  std::string FeedTarget(const std::function<void()>& ACall) {
    const size_t before = FServer.Requests().size();
    const int64_t t0 = TQ3XActivitiesWebService::FeedTime();
    ACall();
    const int64_t t1 = TQ3XActivitiesWebService::FeedTime();
    const std::vector<test::THttpRecordedRequest> requests = FServer.Requests();
    EXPECT_EQ(requests.size(), before + 1);
    const std::string target = requests.back().Target;
    EXPECT_EQ(requests.back().Header("Authorization").rfind("Basic ", 0), 0u);
    const size_t at = target.rfind("time=");
    if (at == std::string::npos || at == 0) {
      ADD_FAILURE() << target;
      return target;
    }
    const int64_t time = std::stoll(target.substr(at + 5));
    EXPECT_GE(time, t0);
    EXPECT_LE(time, t1);
    return target.substr(0, at - 1) + target[at - 1];
  }
};

TEST_F(ActivitiesWebServiceTest, FeedQueryPartsComeInOrderWithUTCDates) {
  const test::TTimeZoneGuard zone(KCentralEurope);
  FServer.Route("GET", KA,
                {Ok(R"({"requestDate":"2024-01-31T10:00:00.000Z","count":1,"items":[{"activityUID":"a",)"
                    R"("entityUID":"e","type":"CONTACT","creationDatetime":null,"readDatetime":null,)"
                    R"("data":{"type":"REQUEST"}}]})")});
  const TDateTime winter = EncodeDateTime(2024, 1, 31, 10, 5, 3, 120);
  const TDateTime summer = EncodeDateTime(2024, 7, 1, 12, 0, 0, 0);
  Ptr<rest_activities::IActivityFeed> feed;
  EXPECT_EQ(FeedTarget([&] { feed = FService->GetActivityFeed(winter, 20, true, summer); }),
            KA + "?beforeDate=2024-01-31T09:05:03.120Z&count=20&onlyNotRead=true&afterDate=2024-07-01T10:00:"
                 "00.000Z&");
  ASSERT_EQ(feed->GetItems().size(), 1u);
  EXPECT_NE(feed->GetItems()[0]->GetData(), nullptr);

  const TDateTime zero;
  const std::vector<std::tuple<TDateTime, int32_t, bool, TDateTime, std::string>> cases = {
      {zero, 20, false, zero, "?count=20&"},
      {zero, 0, false, zero, "?"},
      {zero, -3, true, zero, "?onlyNotRead=true&"},
      {summer, 0, false, zero, "?beforeDate=2024-07-01T10:00:00.000Z&"},
      {zero, 1, false, winter, "?count=1&afterDate=2024-01-31T09:05:03.120Z&"},
  };
  for (const auto& [first, count, onlyNotRead, after, query] : cases) {
    SCOPED_TRACE(query);
    EXPECT_EQ(FeedTarget([&, &first = first, &count = count, &onlyNotRead = onlyNotRead, &after = after] {
                FService->GetActivityFeed(first, count, onlyNotRead, after);
              }),
              KA + query);
  }
}

TEST_F(ActivitiesWebServiceTest, PatchBodiesPutTheActionFirst) {
  FServer.Route("PATCH", KA, {Ok("")});
  const std::vector<std::pair<std::function<void(IQ3XActivitiesWebService&)>, std::string>> cases = {
      {[&](auto& S) {
         S.SetRead(rest_activities::TActivities{Activity("e1"), Activity("e\xC3\xA9")}, true);
       },
       R"({"action":"SET_READ","entitiesUID":["e1","e)"
       "\xC3\xA9"
       R"("]})"},
      {[](auto& S) { S.SetRead(rest_activities::TActivities{}, false); },
       R"({"action":"SET_UNREAD","entitiesUID":[]})"},
      {[](auto& S) { S.SetRead(std::string("e1"), false); },
       R"({"action":"SET_UNREAD","entitiesUID":["e1"]})"},
      {[](auto& S) { S.SetRead(std::string(), true); }, R"({"action":"SET_READ"})"},
      {[](auto& S) { S.SetRead(true); }, R"({"action":"SET_READ_ALL"})"},
      {[](auto& S) { S.SetRead(false); }, R"({"action":"SET_UNREAD_ALL"})"},
  };
  for (const auto& [call, body] : cases) {
    SCOPED_TRACE(body);
    call(*FService);
    const test::THttpRecordedRequest r = FServer.Requests().back();
    EXPECT_EQ(r.Target, KA);
    EXPECT_EQ(r.Body, body);
    EXPECT_EQ(r.Header("Content-Type").rfind("application/json", 0), 0u);
  }
}

TEST_F(ActivitiesWebServiceTest, DeleteNamesOneEntityAndTheWholeFeedOnlyOnPurpose) {
  FServer.Route("DELETE", KA, {Ok("")});
  FServer.Route("DELETE", KA + "/entity/e1", {Ok("")});
  FServer.Route("DELETE", KA + "/entity/a%2Fb%3Fc", {Ok("")});
  FService->Delete(Activity("e1"));
  FService->Delete(Activity("a/b?c"));
  FService->Delete();
  // A nil activity is a slip that must not empty the feed, nor may a UID
  // naming the collection.
  EXPECT_ANY_THROW(FService->Delete(Ptr<rest_activities::IActivity>()));
  EXPECT_THROW(FService->Delete(Activity("..")), EArgumentException);
  std::vector<std::string> targets;
  for (const auto& r : FServer.Requests()) targets.push_back(r.Method + " " + r.Target);
  EXPECT_EQ(targets, (std::vector<std::string>{"DELETE " + KA + "/entity/e1",
                                               "DELETE " + KA + "/entity/a%2Fb%3Fc", "DELETE " + KA}));
}

TEST_F(ActivitiesWebServiceTest, ErrorsAndUndecodableAnswersReachTheCaller) {
  FServer.Route("PATCH", KA, {{500, "Server Error", {}, R"({"exception":{"code":77,"message":"no"}})"}});
  try {
    FService->SetRead(true);
    ADD_FAILURE() << "no error";
  } catch (const EQ3XJSonExceptionResult& e) {
    EXPECT_EQ(e.Code(), 77);
  }
  FServer.Route("GET", KA + "/info",
                {Ok(R"({"nbActivities":3,"nbActivitiesNotRead":1})"), Ok(R"({"nbActivities":3})")});
  EXPECT_EQ(FService->GetActivitiesInfo()->GetNbActivitiesNotRead(), 1);
  EXPECT_THROW(FService->GetActivitiesInfo(), EQ3XJsonDecodeError);
  FServer.Route("GET", KA,
                {Ok(R"({"requestDate":null,"count":1,"items":[{"activityUID":"a","entityUID":"e",)"
                    R"("type":"MESSAGE","creationDatetime":null,"readDatetime":null}]})")});
  EXPECT_THROW(FService->GetActivityFeed(TDateTime(), 0, false, TDateTime()), EQ3XJsonDecodeError);
  // One request each: nothing is retried.
  EXPECT_EQ(FServer.Requests().size(), 4u);
}

}  // namespace q3x::activities_ws_test
