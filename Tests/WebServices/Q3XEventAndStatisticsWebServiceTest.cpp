#include <gtest/gtest.h>

#include "Fixtures/Q3XHttpFixture.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XTimeZoneGuard.h"
#include "WebServices/impl/Q3XEventRESTWebServiceImpl.h"
#include "WebServices/impl/Q3XStatisticsWebServiceImpl.h"
#include "WebServices/impl/RESTEventsImpl.h"
#include "WebServices/impl/RESTStatisticsImpl.h"

namespace q3x::events_statistics_test {

using rest_events::IEvent;
using rest_events::TEvent;
using rest_events::TEventList;
using test::THttpAnswer;
using test::THttpFixture;

Ptr<IQ3XRESTWebServiceHelper> HelperFor(THttpFixture& AServer) {
  return CreateRESTWebServiceHelper(CreateRESTWebServiceAuthentication("ann", "jwt:T"),
                                    AServer.Url("/meet/"));
}

std::vector<std::string> EventNames(const Ptr<IRestList>& AList) {
  std::vector<std::string> r;
  const Ptr<IQ3XInterfaceList> items = AList->GetItems();
  for (int32_t i = 0; i < items->GetCount(); ++i) {
    const Ptr<IEvent> e = As<IEvent>(items->Get(i));
    r.push_back(e->GetEvent() + "@" + e->GetTime());
  }
  return r;
}

TEST(EventsService, AsksSinceThePeriodWithCredentials) {
  THttpFixture server;
  server.Route("GET", "/meet/services/json/events",
               {{200,
                 "OK",
                 {},
                 R"({"items":[{"event":"CONTACTS","timestamp":"1700000000000","extra":1},3,)"
                 R"({"event":"MEETINGS","timestamp":null},null],"more":true})"},
                {200, "OK", {}, R"({"items":[]})"}});
  const Ptr<IQ3XEventRESTWebService> service = CreateEventRESTWebService(HelperFor(server));
  EXPECT_EQ(EventNames(service->GetEvents(30)),
            (std::vector<std::string>{"CONTACTS@1700000000000", "MEETINGS@"}));
  EXPECT_EQ(service->GetEvents(0)->GetCount(), 0);
  service->GetEvents(-5);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].Target, "/meet/services/json/events?since=30");
  EXPECT_EQ(requests[0].Method, "GET");
  EXPECT_EQ(requests[0].Header("Authorization"), "Basic " + EncodeBase64("ann:jwt:T"));
  EXPECT_EQ(requests[1].Target, "/meet/services/json/events?since=0");
  EXPECT_EQ(requests[2].Target, "/meet/services/json/events?since=-5");
}

TEST(EventsService, AnswersThatFail) {
  for (const char* body :
       {R"({"items":[{"event":"A"}]})", R"({"items":[{"timestamp":"1"}]})", R"({})", "[]", "not json"}) {
    THttpFixture server;
    server.Route("GET", "/meet/services/json/events", {{200, "OK", {}, body}});
    EXPECT_THROW(CreateEventRESTWebService(HelperFor(server))->GetEvents(30), EQ3XJsonDecodeError) << body;
  }
  THttpFixture server;
  server.Route("GET", "/meet/services/json/events",
               {{401, "Unauthorized", {}, R"({"exception":{"code":1001,"message":"Bad credentials"}})"}});
  EXPECT_THROW(CreateEventRESTWebService(HelperFor(server))->GetEvents(30), EQ3XJSonExceptionResult);
}

TEST(EventsModel, CloneCopiesEveryEvent) {
  const Ptr<IRestList> list = TEventList::Deserialize(
      R"({"items":[{"event":"A","timestamp":"1"},{"event":"B","timestamp":"2026-01-01T00:00:00Z"}]})");
  const Ptr<IRestList> copy = As<IRestList>(As<IQ3XCloneable>(list)->Clone());
  EXPECT_EQ(EventNames(copy), (std::vector<std::string>{"A@1", "B@2026-01-01T00:00:00Z"}));
  EXPECT_NE(copy->GetItems()->Get(0).get(), list->GetItems()->Get(0).get());
  EXPECT_EQ(TEvent::Deserialize(R"({"event":"X","timestamp":"t"})")->GetTime(), "t");
}

Ptr<IStatistics> Record() {
  const Ptr<IStatistics> r = MakeAs<IStatistics, TStatistics>();
  r->SetMeetingId("m-1");
  r->SetTimestamp(EncodeDateTime(1970, 1, 1, 1, 0, 0, 0));
  r->SetQsvFqdn("qsv.example.com");
  r->SetUserEmail("ann@example.com");
  r->SetSessionId("s-1");
  r->GetValues().Add("packets", TNumber(int64_t{12}));
  r->GetValues().Add("loss", TNumber(0.5));
  return r;
}

TEST(StatisticsService, PostsTheRecordsAsOneArray) {
  const test::TTimeZoneGuard tz("CET-1");
  THttpFixture server;
  server.Route("POST", "/meet/services/json/statistics/qsv", {{200, "OK", {}, "ignored"}});
  const Ptr<IQ3XStatisticsWebService> service = CreateStatisticsWebService(HelperFor(server));
  service->SendStatistics({});
  const Ptr<IStatistics> empty = MakeAs<IStatistics, TStatistics>();
  empty->SetTimestamp(EncodeDate(1970, 1, 1));
  service->SendStatistics({Record(), empty});
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Body, "[]");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].Header("Authorization"), "Basic " + EncodeBase64("ann:jwt:T"));
  EXPECT_EQ(
      requests[1].Body,
      R"([{"meetingId":"m-1","timestamp":0,"qsvFqdn":"qsv.example.com","userEmail":"ann@example.com",)"
      R"("sessionId":"s-1","values":{"packets":12,"loss":0.5}},)"
      R"({"meetingId":"","timestamp":-3600000,"qsvFqdn":"","userEmail":"","sessionId":"","values":{}}])");

  THttpFixture failing;
  failing.Route("POST", "/meet/services/json/statistics/qsv",
                {{503, "Service Unavailable", {}, "<html>down</html>"}, {302, "Found", {}, ""}});
  const Ptr<IQ3XStatisticsWebService> other = CreateStatisticsWebService(HelperFor(failing));
  EXPECT_THROW(other->SendStatistics({Record()}), EQ3XRestException);
  other->SendStatistics({Record()});  // a status outside 400 to 599 is no error
}

TEST(StatisticsModel, ValuesRead) {
  const test::TTimeZoneGuard tz("UTC0");
  const std::string head =
      R"({"meetingId":"m","timestamp":86400000,"qsvFqdn":"q","userEmail":"u","sessionId":"s","values":)";
  const Ptr<IStatistics> r = TStatistics::Deserialize(head + R"({"a":1,"b":2.25,"c":"x","d":null}})");
  EXPECT_EQ(r->GetTimestamp().Value, 25570.0);
  const TTNumberDictionary& v = r->GetValues();
  ASSERT_EQ(v.GetCount(), 4);
  std::vector<std::string> keys;
  for (const auto& [k, n] : v) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c", "d"}));
  TNumber n;
  ASSERT_TRUE(v.TryGetValue("a", n));
  EXPECT_EQ(n.FType, TNumber::TType::Int64);
  EXPECT_EQ(n.AsInt64(), 1);
  ASSERT_TRUE(v.TryGetValue("b", n));
  EXPECT_EQ(n.AsDouble(), 2.25);
  EXPECT_EQ(TStatistics::Deserialize(head + "[1,2]}")->GetValues().GetCount(), 0);
  EXPECT_THROW(TStatistics::Deserialize(head + R"({"a":1,"b":2,"a":3}})"), EListError);
  // A repeated name elsewhere is not the dictionary's business.
  EXPECT_EQ(TStatistics::Deserialize(head + R"({"a":1}, "sessionId":"t"})")->GetSessionId(), "t");
  EXPECT_THROW(TStatistics::Deserialize(R"({"meetingId":"m","timestamp":1,"qsvFqdn":"q","userEmail":"u",)"
                                        R"("sessionId":"s"})"),
               EQ3XJsonDecodeError);
  // The document knows the object, wherever it sits.
  const TQ3XJsonDocument doc(R"([1,{"x":{"a":1,"a":2}},{"y":{"a":1}},{"a/~b":{"k":1,"k":2}}])");
  EXPECT_TRUE(JsonHasRepeatedKey(doc.Root()[1]["x"]));
  EXPECT_FALSE(JsonHasRepeatedKey(doc.Root()[1]));
  EXPECT_FALSE(JsonHasRepeatedKey(doc.Root()[2]["y"]));
  EXPECT_TRUE(JsonHasRepeatedKey(doc.Root()[3]["a/~b"]));
  TTNumberDictionary d;
  d.Add("k", TNumber(int64_t{1}));
  EXPECT_THROW(d.Add("k", TNumber(int64_t{2})), EListError);
  d.AddOrSetValue("k", TNumber(3.0));
  EXPECT_EQ(TTNumberDictionaryConv::ToJSON(d).dump(), R"({"k":3.0})");
}

}  // namespace q3x::events_statistics_test
