// Decoding the activity feed: the payload picked by the activity's type, the
// failures that take a whole page down, the read-state rules, the order of
// activities, and the values computed from a meeting payload.
#include <gtest/gtest.h>

#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/impl/RESTActivitiesImpl.h"

namespace q3x::rest_activities_test {

using namespace rest_activities;

const std::string KCreator = R"("creator":{"email":"Ann@X.org","fullName":"Ann Lee"})";
// Built from KCreator while the globals are initialised, so it has to stay below KCreator in this
// file.
const std::string KMeetingData = R"({"type":"INVITATION","id":7,"uniqueId":"u7","subject":"Weekly",)" +
                                 KCreator + R"(,"startDate":"2024-01-31T09:00:00.000Z"})";
const std::string KContactData = R"({"type":"REQUEST","sender":{"email":"b@x","fullName":"Bob"}})";

// An activity object of the type, with the members that follow it.
std::string ActivityJson(const std::string& AUID, const std::string& AType, const std::string& ARest) {
  // ARest lands directly after the null of readDatetime, so it must be empty or begin with a
  // comma. With AUID "m" the entity becomes "e-m", and the null read date makes the activity start
  // out unread.
  return R"({"activityUID":")" + AUID + R"(","entityUID":"e-)" + AUID + R"(","type":")" + AType +
         R"(","creationDatetime":"2024-01-31T09:00:00.000Z","readDatetime":null)" + ARest + "}";
}

// Decodes a whole MEETING activity around a minimal payload and returns only that payload.
// AMembers follows the required members, so it too must be empty or begin with a comma; a test
// passes just the members it is about.
Ptr<IMeetingActivityData> Meeting(const std::string& AMembers) {
  const std::string data = R"({"type":"UPDATE","id":1,"uniqueId":"u",)" + KCreator +
                           R"(,"startDate":"2024-01-31T09:00:00.000Z")" + AMembers + "}";
  // The activity is a temporary that goes away with this statement, so the returned pointer is
  // what keeps hold of the payload.
  return As<IMeetingActivityData>(
      TActivity::Deserialize(ActivityJson("a", "MEETING", R"(,"data":)" + data))->GetData());
}

// Only the address is set, because the creator, caller and callee checks are given no other detail
// of the user.
Ptr<IQ3XConnectInfos> SignedIn(const std::string& AEmail) {
  const Ptr<IQ3XConnectInfos> infos = CreateConnectInfos();
  infos->SetEmail(AEmail);
  return infos;
}

TEST(RESTActivitiesModel, FeedPageKeepsTheObjectActivitiesWithTheirPayloads) {
  // The items array has four elements, two objects plus a 3 and a null. The last two are skipped
  // without an error, unlike an object that is malformed, which fails the page.
  const Ptr<IActivityFeed> feed = TActivityFeed::Deserialize(
      R"({"requestDate":"2024-01-31T10:00:00.000Z","count":4,"items":[)" +
      ActivityJson("m", "MEETING", R"(,"popupDisabled":true,"data":)" + KMeetingData) + ",3,null," +
      ActivityJson("c", "CONTACT", R"(,"data":)" + KContactData) + "]}");
  // This is the "count" member as it was sent, not the number of activities kept: it stays 4 while
  // the list below holds 2.
  EXPECT_EQ(feed->GetCount(), 4);
  const TActivities items = feed->GetItems();
  // An ASSERT, because the lines after it index the list and must not run when it is shorter.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->GetActivityUID(), "m");
  EXPECT_TRUE(items[0]->GetPopupDisabled());
  EXPECT_FALSE(items[0]->IsRead());
  const Ptr<IMeetingActivityData> meeting = As<IMeetingActivityData>(items[0]->GetData());
  EXPECT_EQ(meeting->GetUniqueId(), "u7");
  EXPECT_EQ(meeting->GetCreator()->GetFullName(), "Ann Lee");
  EXPECT_EQ(items[1]->GetType(), TActivityType::CONTACT);
  EXPECT_EQ(As<IContactActivityData>(items[1]->GetData())->GetSender()->GetFullName(), "Bob");
  // The contact activity carries no popupDisabled member, and its absence reads as false.
  EXPECT_FALSE(items[1]->GetPopupDisabled());

  // The payload's own "type" plays no part; the type name matches in any
  // letter case.
  const Ptr<IActivity> message = TActivity::Deserialize(ActivityJson(
      "g", "message",
      R"(,"data":{"conversationId":5,"messageId":6,"conversationName":"N","sender":null,"message":"hi"})"));
  EXPECT_EQ(message->GetType(), TActivityType::MESSAGE);
  const Ptr<IMessageActivityData> data = As<IMessageActivityData>(message->GetData());
  // This payload has no "type" at all and still decodes, giving NEW. A meeting payload without its
  // type is an error instead, as the decode failures below show.
  EXPECT_EQ(data->GetType(), TMessageActivityType::NEW);
  EXPECT_EQ(data->GetMessageId(), 6);
  EXPECT_EQ(data->GetSender(), nullptr);
}

TEST(RESTActivitiesModel, AnUnlistedTypeHasNoPayloadAndIsWrittenBackWithoutData) {
  // The data object is present in the text but dropped, since no payload class is chosen for POLL.
  // The type's own text survives, which is why "POLL" can be written back.
  const Ptr<IActivity> a = TActivity::Deserialize(ActivityJson("x", "POLL", R"(,"data":{"anything":1})"));
  EXPECT_EQ(a->GetData(), nullptr);
  const TJson written = TActivitiesConv::ToJSON({a});
  ASSERT_EQ(written.size(), 1u);
  EXPECT_FALSE(written[0].contains("data"));
  EXPECT_EQ(written[0]["type"], "POLL");
  // Its keys in their order.
  std::vector<std::string> keys;
  // The comparison depends on the JSON object iterating in the order its keys were written.
  // popupDisabled appears although the input had none, so it is written even when false.
  for (const auto& [k, v] : written[0].items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"activityUID", "entityUID", "type", "creationDatetime",
                                            "readDatetime", "popupDisabled"}));
  // Cloning must not turn an unlisted type into MEETING, whose payload is required.
  const Ptr<IActivity> copy = As<IActivity>(As<IQ3XCloneable>(a)->Clone());
  EXPECT_NE(copy->GetType(), TActivityType::MEETING);
  EXPECT_EQ(copy->GetData(), nullptr);
}

TEST(RESTActivitiesModel, OneBadActivityOrPayloadFailsTheDecode) {
  // Left open on purpose: each case that starts with it appends its activities and then closes the
  // array and the object with "]}".
  const std::string page = R"({"requestDate":null,"count":1,"items":[)";
  // Spelled out by hand because ActivityJson always writes readDatetime. A null there means
  // unread, while a missing key is an error.
  const std::string noRead = R"({"activityUID":"a","entityUID":"e","type":"CONTACT",)"
                             R"("creationDatetime":"2024-01-31T09:00:00.000Z","data":)" +
                             KContactData + "}";
  // The first case puts a valid meeting before the bad message, so it shows that a good activity
  // does not save the page. Each of the others breaks one rule.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"message without data", page + ActivityJson("a", "MEETING", R"(,"data":)" + KMeetingData) + "," +
                                   ActivityJson("b", "MESSAGE", "") + "]}"},
      {"data not an object", page + ActivityJson("a", "CONTACT", R"(,"data":"REQUEST")") + "]}"},
      {"readDatetime missing", page + noRead + "]}"},
      {"meeting payload without type",
       page +
           ActivityJson("a", "MEETING",
                        R"(,"data":{"id":1,"uniqueId":"u","creator":null,"startDate":null})") +
           "]}"},
      {"user without fullName",
       page + ActivityJson("a", "CONTACT", R"(,"data":{"type":"REQUEST","sender":{"email":"b@x"}})") + "]}"},
      {"no items", R"({"requestDate":null,"count":1})"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    EXPECT_THROW(TActivityFeed::Deserialize(text), EQ3XJsonDecodeError);
  }
  // A root that is not an object and a text that breaks off raise the same exception type as a bad
  // member, so a caller needs one handler for all of them.
  for (const char* text : {"[]", "null", "3", R"({"activityUID":"a",)"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(TActivity::Deserialize(text), EQ3XJsonDecodeError);
  }
}

TEST(RESTActivitiesModel, ReadStateChangesDisableThePopupOfAReadActivity) {
  const Ptr<IActivity> unread = TActivity::Deserialize(ActivityJson("a", "POLL", ""));
  // Marking an unread activity as unread changes nothing: the popup stays enabled and the read
  // date stays 0, the value that stands for unread.
  unread->SetRead(false);
  EXPECT_FALSE(unread->GetPopupDisabled());
  EXPECT_EQ(unread->GetReadDatetime().Value, 0);

  // Taken before the call, so the read date set by SetRead(true) can equal it but not precede it.
  const TDateTime before = Now();
  unread->SetRead(true);
  EXPECT_TRUE(unread->IsRead());
  EXPECT_GE(unread->GetReadDatetime().Value, before.Value);
  EXPECT_FALSE(unread->GetPopupDisabled());
  // The step from read to unread is what disables the popup. Marking the activity read just before
  // did not do so, and marking it read again afterwards does not enable it again.
  unread->SetRead(false);
  EXPECT_TRUE(unread->GetPopupDisabled());
  EXPECT_FALSE(unread->IsRead());
  unread->SetRead(true);
  EXPECT_TRUE(unread->GetPopupDisabled());

  const Ptr<IActivity> b = TActivity::Deserialize(ActivityJson("b", "POLL", ""));
  // Setting the date directly follows the same rule as SetRead: a first date leaves the popup
  // alone, and going back to 0 counts as becoming unread and disables it.
  b->SetReadDatetime(EncodeDateTime(2024, 2, 1, 8, 0, 0, 0));
  EXPECT_FALSE(b->GetPopupDisabled());
  b->SetReadDatetime(TDateTime(0));
  EXPECT_TRUE(b->GetPopupDisabled());
  EXPECT_FALSE(b->IsRead());
}

// Only the id and the creation time vary, so the order seen in the sorting test can come from
// nothing else.
Ptr<IActivity> CreatedAt(const std::string& AUID, const std::string& AWhen) {
  return TActivity::Deserialize(R"({"activityUID":")" + AUID +
                                R"(","entityUID":"e","type":"POLL",)"
                                R"("creationDatetime":")" +
                                AWhen + R"(","readDatetime":null})");
}

TEST(RESTActivitiesModel, ListsSortNewestFirstAndKeepWhatTheFilterHolds) {
  // "b" is half a second newer than "a", so a comparison that dropped the milliseconds would treat
  // them as equal. "c" is an hour older than "a".
  const TActivities activities = {CreatedAt("a", "2024-01-31T10:00:00.000Z"),
                                  CreatedAt("b", "2024-01-31T10:00:00.500Z"),
                                  CreatedAt("c", "2024-01-31T09:00:00.000Z")};
  // A null filter keeps everything in the order given. The list is not sorted here: "a" is still
  // first although "b" is newer.
  const Ptr<IQ3XInterfaceList> all = ActivitiesToList(activities, nullptr);
  ASSERT_EQ(all->GetCount(), 3);
  EXPECT_EQ(As<IActivity>(all->Get(0))->GetActivityUID(), "a");
  // Any activity can act as the comparator. Here it is the oldest one, and its own date has no
  // influence on the result.
  all->Sort(As<IQ3XIntfComparator>(activities[2]));
  std::string order;
  for (int32_t i = 0; i < 3; ++i) order += As<IActivity>(all->Get(i))->GetActivityUID();
  EXPECT_EQ(order, "bac");
  const Ptr<IQ3XIntfComparator> cmp = As<IQ3XIntfComparator>(activities[0]);
  // Equal creation times compare as 0 even though the ids differ, so there is no tie-break on the
  // id.
  EXPECT_EQ(cmp->Compare(activities[0], CreatedAt("d", "2024-01-31T10:00:00.000Z")), 0);
  EXPECT_LT(cmp->Compare(activities[1], activities[0]), 0);
  // An object that is not an activity raises a cast error instead of getting some arbitrary place
  // in the order.
  EXPECT_THROW(cmp->Compare(activities[0], CreateConnectInfos()), EIntfCastError);

  // An empty filter is not the same as a null one: it keeps nothing, whereas null keeps all.
  const Ptr<IQ3XInterfaceList> empty = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  EXPECT_EQ(ActivitiesToList(activities, empty)->GetCount(), 0);
  empty->Add(activities[2]);
  const Ptr<IQ3XInterfaceList> kept = ActivitiesToList(activities, empty);
  ASSERT_EQ(kept->GetCount(), 1);
  // Compared by identity, so the kept entry is the very object passed in and not a copy.
  EXPECT_EQ(kept->Get(0), IInterfacePtr(activities[2]));
  EXPECT_EQ(ActivityToList(activities[0], empty)->GetCount(), 0);
  EXPECT_EQ(ActivityToList(activities[0], nullptr)->GetCount(), 1);
}

TEST(RESTActivitiesModel, ReadNoticesAndCounters) {
  const Ptr<IReadActivity> r =
      TReadActivity::Deserialize(R"({"entitiesUID":["e1","e2"],"readDatetime":"2024-01-31T10:00:00.000Z"})");
  EXPECT_EQ(r->GetEntitiesUID(), (std::vector<std::string>{"e1", "e2"}));
  EXPECT_TRUE(r->IsRead());
  // A null entitiesUID is accepted and gives an empty list, while leaving out readDatetime fails
  // the decode further down.
  const Ptr<IReadActivity> older =
      TReadActivity::Deserialize(R"({"entitiesUID":null,"readDatetime":"2024-01-31T09:00:00.000Z"})");
  EXPECT_TRUE(older->GetEntitiesUID().empty());
  // Read notices are ordered newest first as well: the 09:00 notice compared with the 10:00 one
  // gives a positive result, so it comes later.
  EXPECT_GT(As<IQ3XIntfComparator>(r)->Compare(older, r), 0);
  EXPECT_THROW(TReadActivity::Deserialize(R"({"entitiesUID":[]})"), EQ3XJsonDecodeError);
  EXPECT_EQ(As<IReadActivity>(As<IQ3XCloneable>(r)->Clone())->GetEntitiesUID().size(), 2u);

  const Ptr<IActivitiesInfo> info =
      TActivitiesInfo::Deserialize(R"({"nbActivities":9,"nbActivitiesNotRead":2})");
  EXPECT_EQ(info->GetNbActivitiesNotRead(), 2);
  EXPECT_THROW(TActivitiesInfo::Deserialize(R"({"nbActivities":9})"), EQ3XJsonDecodeError);
}

TEST(RESTActivitiesModel, ACloneHasItsOwnPayload) {
  // Fills the nested parts too: creator, callees, end status and waiting user. The waiting user's
  // key is "fullname", in lower case throughout, unlike the "fullName" of the other users.
  const Ptr<IActivity> a = TActivity::Deserialize(ActivityJson(
      "m", "MEETING",
      R"(,"data":{"type":"END","id":7,"uniqueId":"u7",)" + KCreator +
          R"(,"startDate":"2024-01-31T09:00:00.000Z","callees":[{"email":"c@x","fullName":"C"}],"status":"MISSED",)"
          R"("waitingUser":{"userKey":"k","fullname":"W"}})"));
  const Ptr<IActivity> copy = As<IActivity>(As<IQ3XCloneable>(a)->Clone());
  const Ptr<IMeetingActivityData> mine = As<IMeetingActivityData>(a->GetData());
  const Ptr<IMeetingActivityData> its = As<IMeetingActivityData>(copy->GetData());
  ASSERT_NE(its, nullptr);
  // Distinct pointers for the payload and for the creator inside it show that the copy is deep.
  // The checks after these compare values, since the contents must still agree.
  EXPECT_NE(its.get(), mine.get());
  EXPECT_NE(its->GetCreator().get(), mine->GetCreator().get());
  EXPECT_EQ(its->GetType(), TMeetingActivityType::END);
  EXPECT_EQ(its->GetEndStatus(), TMeetingActivityEndStatus::MISSED);
  EXPECT_EQ(its->GetStartDate().Value, mine->GetStartDate().Value);
  EXPECT_EQ(its->GetCallees()[0]->GetEmail(), "c@x");
  EXPECT_EQ(its->GetWaitingUser()->GetFullname(), "W");
  EXPECT_EQ(copy->GetCreationDatetime().Value, a->GetCreationDatetime().Value);
}

TEST(RESTActivityDataModel, DisplayStateTakesTheFirstMatchingRow) {
  using D = TMeetingActivityDisplayState;
  // Status is looked at first, then reason, then state. REJECTED therefore beats DELETE_MEETING,
  // and DELETE_MEETING beats STARTED. An unlisted text does not count as absent: status GONE hides
  // the cancellation and reason OTHER hides STARTED, both ending in SCHEDULED. The text "NULL", in
  // any letter case, does count as absent.
  const std::vector<std::tuple<std::string, D>> cases = {
      {R"(,"status":"REJECTED","reason":"DELETE_MEETING")", D::REJECTED},
      {R"(,"status":"MISSED")", D::MISSED},
      {R"(,"status":"SUCCESS","reason":"DELETE_MEETING")", D::STOPPED},
      {R"(,"status":"GONE","reason":"DELETE_MEETING")", D::SCHEDULED},
      {R"(,"status":"NULL","reason":"NULL","state":"STARTED")", D::STARTED},
      {R"(,"state":"WAITING_TO_END")", D::SCHEDULED},
      {R"(,"reason":"DELETE_MEETING","state":"STARTED")", D::CANCELLED},
      {R"(,"status":"null","reason":"REMOVE_ATTENDEE")", D::UNSUBSCRIBED},
      {R"(,"reason":"OTHER","state":"STARTED")", D::SCHEDULED},
  };
  for (const auto& [members, state] : cases) {
    SCOPED_TRACE(members);
    EXPECT_EQ(Meeting(members)->GetDisplayState(), state);
  }
  EXPECT_EQ(Meeting("")->GetEndStatus(), TMeetingActivityEndStatus::NONE);
  EXPECT_EQ(Meeting(R"(,"reason":null)")->GetCancellationReason(), TMeetingActivityCancellationReason::NONE);
}

TEST(RESTActivityDataModel, StateFlagsAndEndDate) {
  EXPECT_TRUE(Meeting(R"(,"state":"started")")->IsStarted());
  // An unlisted text, a number and a boolean all decode without an error, and none of them may
  // count as started.
  for (const char* state : {R"(,"state":"RUNNING")", R"(,"state":1)", R"(,"state":true)"}) {
    SCOPED_TRACE(state);
    EXPECT_FALSE(Meeting(state)->IsStarted());
  }
  EXPECT_EQ(Meeting(R"(,"state":true)")->GetState(), TMeetingActivityState::SCHEDULED);
  EXPECT_NE(Meeting(R"(,"state":1)")->GetState(), TMeetingActivityState::STARTED);

  // The raw strings need the delimiter j because the subject contains a closing parenthesis
  // followed by a quote, which would end a plain one early. The marker in the subject wins over
  // audioOnly being false, but only in this exact letter case.
  EXPECT_TRUE(Meeting(R"j(,"subject":"Daily (audio only)","audioOnly":false)j")->IsAudioOnly());
  EXPECT_FALSE(Meeting(R"j(,"subject":"Daily (Audio only)")j")->IsAudioOnly());
  EXPECT_TRUE(Meeting(R"(,"audioOnly":true)")->IsAudioOnly());

  // Without an endDate the end is the start plus the duration in minutes: 90 gives 90 * 60000 =
  // 5400000 ms. When endDate is present it wins, so the next meeting lasts 10 minutes despite the
  // same duration.
  const Ptr<IMeetingActivityData> planned = Meeting(R"(,"duration":90)");
  EXPECT_EQ(DateTimeToMSecs(planned->GetEndDate()) - DateTimeToMSecs(planned->GetStartDate()), 90 * 60000);
  const Ptr<IMeetingActivityData> ended = Meeting(R"(,"duration":90,"endDate":"2024-01-31T09:10:00.000Z")");
  EXPECT_EQ(DateTimeToMSecs(ended->GetEndDate()) - DateTimeToMSecs(ended->GetStartDate()), 10 * 60000);
}

TEST(RESTActivityDataModel, CreatorAndCalleesMatchTheSignedInUserInAnyLetterCase) {
  const std::string callees = R"(,"callees":[{"email":"ME@x.org","fullName":"Me"},)"
                              R"({"email":"a@x","fullName":"A"},{"email":"b@x","fullName":"B"}])";
  const Ptr<IQ3XConnectInfos> me = SignedIn("me@X.org");
  // The user is left out of the names although the case differs. Two names plus the user cover 3
  // of 5 attendees, so " ..." marks the rest; with 3 attendees nobody is left over and the dots go
  // away.
  EXPECT_EQ(Meeting(callees + R"(,"nbAttendees":5)")->GetCalleeNames(me, {}), "A ; B ...");
  EXPECT_EQ(Meeting(callees + R"(,"nbAttendees":3)")->GetCalleeNames(me, {}), "A ; B");
  // An excluded address both drops its callee and counts against the rest.
  EXPECT_EQ(Meeting(callees + R"(,"nbAttendees":3)")->GetCalleeNames(me, {"a@x"}), "B");
  // Without callees the result is empty, with no dots, even though five attendees are announced.
  EXPECT_EQ(Meeting(R"(,"nbAttendees":5)")->GetCalleeNames(me, {}), "");

  // Elements that are not objects are skipped, as in the feed's items, so "C" moves to index 0.
  const Ptr<IMeetingActivityData> odd = Meeting(R"(,"callees":[null,{"email":"c@x","fullName":"C"},3])");
  ASSERT_EQ(odd->GetCallees().size(), 1u);
  EXPECT_EQ(odd->GetCallees()[0]->GetFullName(), "C");
  EXPECT_TRUE(Meeting(R"(,"callees":null)")->GetCallees().empty());

  EXPECT_TRUE(Meeting("")->IsCreator(SignedIn("ann@x.ORG")));
  EXPECT_TRUE(Meeting("")->IsCaller(SignedIn("ann@x.org")));
  EXPECT_FALSE(Meeting("")->IsCreator(SignedIn("bob@x.org")));
  // The creator and the start date may be null as long as their keys are present.
  const std::string noCreator = ActivityJson(
      "n", "MEETING", R"(,"data":{"type":"END","id":1,"uniqueId":"u","creator":null,"startDate":null})");
  const Ptr<IMeetingActivityData> none =
      As<IMeetingActivityData>(TActivity::Deserialize(noCreator)->GetData());
  EXPECT_EQ(none->GetCreator(), nullptr);
  // With no creator the question is simply answered with false; it must not fail on the null
  // pointer.
  EXPECT_FALSE(none->IsCreator(SignedIn("")));
}

TEST(RESTActivityDataModel, RecordingLinksGiveTheValueAfterTheFirstEqualsSign) {
  // A second equals sign belongs to the value, and a link without any is returned whole.
  const std::vector<std::pair<std::string, std::string>> cases = {{"https://x/rec?id=42", "42"},
                                                                  {"https://x/rec?id=4=2", "4=2"},
                                                                  {"https://x/rec/42", "https://x/rec/42"}};
  for (const auto& [link, value] : cases) {
    SCOPED_TRACE(link);
    const std::string data = R"({"meetingCreator":{"email":"a@x","fullName":"A"},"meetingSubject":"S",)"
                             R"("meetingLink":")" +
                             link + R"("})";
    const Ptr<IActivity> rec = TActivity::Deserialize(ActivityJson("r", "RECORDING", R"(,"data":)" + data));
    EXPECT_EQ(As<IRecordingActivityData>(rec->GetData())->GetMeetingLinkValue(), value);
    const Ptr<IActivity> tr =
        TActivity::Deserialize(ActivityJson("t", "TRANSCRIPTION", R"(,"data":)" + data));
    EXPECT_EQ(As<ITranscriptionActivityData>(tr->GetData())->GetMeetingLinkValue(), value);
    // The shared payload has no "type", and as with messages its absence reads as NEW.
    EXPECT_EQ(As<ITranscriptionActivityData>(tr->GetData())->GetType(), TTranscriptionActivityType::NEW);
  }
  EXPECT_EQ(TActivityUser::Deserialize(R"({"email":"a@x","fullName":"A"})")->GetEmail(), "a@x");
}

}  // namespace q3x::rest_activities_test
