/*
 * Feeds JSON text to the Deserialize methods of the workspace model and reads the results back
 * through their interfaces, without any server. The reverse direction compares the exact text
 * JsonSerialize gives. Small builders produce valid members and pages, which the tests then
 * extend, damage or combine to find which keys are required and which fall back to defaults. The
 * later tests turn to object identity: what Clone, Assign and Append copy, what they share and
 * what they leave alone.
 */
#include <gtest/gtest.h>

#include "Client/Src/UI/SceneModelInfos/Impl/Q3XAttendeeInfosImpl.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"
#include "WebServices/impl/RESTWorkspacesImpl.h"

namespace q3x::rest_workspaces_test {

// The required keys of a member, with AExtra spliced in.
std::string MemberJson(const std::string& AExtra = "") {
  // AExtra has to start with a comma, because the fixed text ends right after its last value. It
  // may repeat a key, and the later value then counts: adding ,"isModerator":true makes a
  // moderator although the fixed text says false.
  return R"({"isModerator":false,"isConnected":true,"firstName":"Ann","lastName":"Lee",)"
         R"("email":"ann@example.com","onlinestatus":"ONLINE","contactInfosSource":"PERSONAL")" +
         AExtra + "}";
}

// WorkspacePage("second", {"4", "5"}) gives
// {"nextCursor":"second","items":[{"uid":"4"},{"uid":"5"}]}. Nothing is escaped, so cursor and
// uids must not contain quotes or backslashes.
std::string WorkspacePage(const std::string& ACursor, std::initializer_list<const char*> AUids) {
  std::string items;
  for (const char* uid : AUids)
    items += std::string(items.empty() ? "" : ",") + R"({"uid":")" + uid + R"("})";
  return R"({"nextCursor":")" + ACursor + R"(","items":[)" + items + "]}";
}

// Reduces a page to its uids in order, so that content and order can be checked in one comparison.
std::vector<std::string> Uids(const Ptr<IWorkspaceList>& APage) {
  std::vector<std::string> r;
  const Ptr<IQ3XInterfaceList> items = APage->GetItems();
  for (int32_t i = 0; i < items->GetCount(); ++i)
    r.push_back(As<IWorkspace>(items->Get(i))->GetWorkspaceUID());
  return r;
}

TEST(WorkspacesModel, WorkspacesAndMeetingsRead) {
  // Only uid is required. An unknown key is skipped, and absent texts and numbers read as "" and
  // 0.
  const Ptr<IWorkspace> bare = TWorkspace::Deserialize(R"({"uid":"w1","unknown":[1]})");
  EXPECT_EQ(bare->GetWorkspaceUID(), "w1");
  EXPECT_EQ(bare->GetName(), "");
  EXPECT_EQ(bare->GetTopic(), "");
  EXPECT_EQ(bare->GetMembersCount(), 0);
  EXPECT_EQ(bare->GetConnectedMembersCount(), 0);
  EXPECT_EQ(bare->GetUnreadMessagesCount(), 0);
  EXPECT_EQ(bare->GetConversationID(), 0);
  // The unread count of 5000000000 does not fit in 32 bits, so it shows that the value is kept in
  // a wider type from parsing to getter.
  const Ptr<IWorkspace> full = TWorkspace::Deserialize(
      R"({"name":"Team","topic":"t","membersCount":4,"connectedMembersCount":2,"uniqueMeetingId":"m",)"
      R"("countUnreadMessages":5000000000,"conversationId":9,"uid":"w2"})");
  EXPECT_EQ(full->GetUnreadMessagesCount(), 5000000000);
  EXPECT_EQ(full->GetMeetingUID(), "m");
  EXPECT_EQ(As<IWorkspace>(As<IQ3XCloneable>(full)->Clone())->GetConnectedMembersCount(), 2);
  // A missing uid, a top-level array and text that breaks off all raise the same exception type,
  // so callers need to catch only one.
  EXPECT_THROW(TWorkspace::Deserialize(R"({"name":"no id"})"), EQ3XJsonDecodeError);
  EXPECT_THROW(TWorkspace::Deserialize(R"(["uid"])"), EQ3XJsonDecodeError);
  EXPECT_THROW(TWorkspace::Deserialize(R"({"uid":"w",)"), EQ3XJsonDecodeError);

  // Left without its closing brace so that both variants can be made from it: with isCall it
  // reads, without isCall it is refused. The two server addresses are absent in both and optional,
  // reading as "".
  const std::string meeting =
      R"({"uniqueMeetingId":"u","meetingId":12,"creator":"c@example.com","isOrganizer":true,)"
      R"("audioOnly":false,"name":"Weekly")";
  const Ptr<IWorkspaceMeeting> m = TWorkspaceMeeting::Deserialize(meeting + R"(,"isCall":true})");
  EXPECT_EQ(m->GetServerAddress(), "");
  EXPECT_EQ(m->GetServerRelayAddress(), "");
  EXPECT_EQ(m->GetMeetingID(), 12);
  EXPECT_TRUE(m->GetIsCall());
  EXPECT_TRUE(m->GetLoggedUserIsOrganizer());
  EXPECT_THROW(TWorkspaceMeeting::Deserialize(meeting + "}"), EQ3XJsonDecodeError);

  EXPECT_EQ(TWorkspacesInformations::Deserialize(R"({"totalUnreadMessages":3})")->GetTotalUnreadMessages(),
            3);
  EXPECT_THROW(TWorkspacesInformations::Deserialize("{}"), EQ3XJsonDecodeError);
}

TEST(WorkspacesModel, WorkspacesWrittenInKeyOrder) {
  // A new workspace has the uid "-1", not an empty one, and every key is written even when it
  // holds its default.
  EXPECT_EQ(JsonSerialize(*Make<TWorkspace>()),
            R"({"name":"","topic":"","membersCount":0,"connectedMembersCount":0,"uniqueMeetingId":"",)"
            R"("countUnreadMessages":0,"conversationId":0,"uid":"-1"})");
  const Ptr<TWorkspace> w = Make<TWorkspace>();
  w->SetName("Caf\xC3\xA9");
  w->SetTopic("plain");
  // 35 characters reach exactly to the closing quote of "plain"; a change to either value changes
  // that length.
  EXPECT_EQ(JsonSerialize(*w).substr(0, 35), R"({"name":"Caf\u00e9","topic":"plain")");
}

TEST(WorkspacesModel, MembersRead) {
  // The fixed text has no usertype, language, timezone, userid or canaddascontact, so the checks
  // below show their defaults. A missing usertype reads as REGISTERED.
  const Ptr<IWorkspaceMember> m = TWorkspaceMember::Deserialize(MemberJson());
  const IQ3XContactInfosPtr c = As<IQ3XContactInfos>(m);
  EXPECT_EQ(c->GetUserType(), EQ3XUserType::REGISTERED);
  EXPECT_EQ(c->GetLanguage(), "");
  EXPECT_EQ(c->GetTimeZoneID(), "");
  EXPECT_EQ(c->GetUserId(), 0u);
  EXPECT_FALSE(c->GetCanAddAsContact());
  EXPECT_TRUE(c->GetSourcePersonal());
  EXPECT_FALSE(c->GetSourceSubscription());
  EXPECT_EQ(m->GetLogin(), "ann@example.com");
  EXPECT_TRUE(m->GetIsConnected());
  // A member read from JSON has null features and a null token, unlike one built from an attendee,
  // which has empty objects for both.
  EXPECT_FALSE(c->GetFeatures());
  EXPECT_FALSE(c->GetUserToken());

  // "onlinestatus": true and null give the first value, a text that names
  // no status or a number an unlisted one, without error.
  struct {
    const char* Json;
    // Position in the status enumeration, with -1 for a value outside it. Case does not matter:
    // "busy" gives 4 and "Force_Away" gives 5. An object counts like true and null and gives 0.
    int Ordinal;
  } statuses[] = {{"true", 0},           {"null", 0}, {R"("busy")", 4}, {R"("Force_Away")", 5},
                  {R"("SLEEPING")", -1}, {"3", -1},   {"{}", 0}};
  for (const auto& s : statuses) {
    std::string json = MemberJson();
    // 8 is the length of "ONLINE" with its quotes, so the replacement can be any JSON value and
    // not just another text.
    json.replace(json.find(R"("ONLINE")"), 8, s.Json);
    EXPECT_EQ(static_cast<int>(As<IQ3XUserInfos>(TWorkspaceMember::Deserialize(json))->GetOnlineStatus()),
              s.Ordinal)
        << s.Json;
  }
  // The optional keys set this time. The user type is matched without regard to case, and the id
  // 4000000000 is too large for a signed 32-bit number but fits an unsigned one.
  const IQ3XUserInfosPtr typed = As<IQ3XUserInfos>(TWorkspaceMember::Deserialize(
      MemberJson(R"(,"usertype":"directory","userid":4000000000,"canaddascontact":true,"timezone":"UTC")")));
  EXPECT_EQ(typed->GetUserType(), EQ3XUserType::DIRECTORY);
  EXPECT_EQ(typed->GetUserId(), 4000000000u);
  EXPECT_TRUE(typed->GetCanAddAsContact());
  EXPECT_EQ(typed->GetTimeZoneID(), "UTC");

  // Each round takes one key out of an otherwise valid member, so the exception can only come from
  // that key. The key is streamed into the failure message.
  for (const char* key : {"onlinestatus", "contactInfosSource", "email", "isModerator"}) {
    TJson j = TJson::parse(MemberJson());
    j.erase(key);
    EXPECT_THROW(TWorkspaceMember::Deserialize(j.dump()), EQ3XJsonDecodeError) << key;
  }
}

TEST(WorkspacesModel, MemberFromAttendeeAndItsNames) {
  // Type, language, time zone, id and status are all set to something other than the defaults, so
  // that the next check can tell a copied value from a reset one.
  const IQ3XUserInfosPtr user = MakeAs<IQ3XUserInfos, TQ3XUserInfos>(
      MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::DIRECTORY, "ann@example.com", "Ann", "Lee",
                                                   "fr", "Europe/Paris"),
      5u, UserOnlineStatusType::BUSY, nullptr, nullptr);
  const IQ3XAttendeeInfosPtr attendee = MakeAs<IQ3XAttendeeInfos, TQ3XAttendeeInfos>(
      user, false, true, TQ3XSetOfTQ3XRoleType{TQ3XRoleType::MODERATOR});
  const Ptr<TWorkspaceMember> member = Make<TWorkspaceMember>(attendee);
  // From the user only the names and the email are taken over. DIRECTORY becomes REGISTERED, "fr"
  // and "Europe/Paris" become empty, id 5 becomes 0 and BUSY becomes UNKNOWN. The moderator flag
  // follows from the MODERATOR role.
  EXPECT_EQ(JsonSerialize(*member),
            R"({"isModerator":true,"isConnected":false,"usertype":"REGISTERED","firstName":"Ann",)"
            R"("lastName":"Lee","email":"ann@example.com","language":"","timezone":"","userid":0,)"
            R"("onlinestatus":"UNKNOWN","canaddascontact":false,"contactInfosSource":"SUBSCRIPTION"})");
  // The attendee's user had neither features nor token, yet the member has empty objects for both.
  ASSERT_TRUE(member->GetFeatures());
  EXPECT_EQ(member->GetFeatures()->GetCount(), 0);
  ASSERT_TRUE(member->GetUserToken());
  EXPECT_EQ(member->GetUserToken()->GetSessionToken(), "");
  EXPECT_EQ(member->GetUserToken()->GetSessionTokenExpiryDelay(), 0);
  EXPECT_EQ(member->GetUserToken()->GetRefreshTokenExpiryDelay(), 0);
  // Clone does not carry these two objects over: they are null in the copy, while the names
  // survive.
  const IQ3XUserInfosPtr clone = As<IQ3XUserInfos>(member->Clone());
  EXPECT_FALSE(clone->GetFeatures());
  EXPECT_FALSE(clone->GetUserToken());
  EXPECT_EQ(clone->GetFullName(), "Ann Lee");

  // Assign copies the user levels the source has, sharing features and
  // token, and never the member's own flags.
  const IQ3XFeaturesPtr features = NewUStrUStrMap(true);
  const Ptr<TQ3XContactInfos> contact = Make<TQ3XContactInfos>(
      MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::UNAUTHENTICATED, "bo@example.com", "", "Bo",
                                                   "de", "UTC"),
      9u, UserOnlineStatusType::AWAY, features, ContactInfosSource::SUBSCRIPTION_LDAP, false, false, true);
  member->Assign(IQ3XUserBaseInfosPtr(Ptr<IQ3XContactInfos>(contact)));
  EXPECT_EQ(member->GetFullName(), "Bo");
  EXPECT_EQ(member->GetUserId(), 9u);
  EXPECT_EQ(member->GetOnlineStatus(), UserOnlineStatusType::AWAY);
  EXPECT_EQ(member->GetFeatures().get(), features.get());
  // The contact passed no token, so Assign replaced the member's empty one with null.
  EXPECT_FALSE(member->GetUserToken());
  EXPECT_TRUE(member->GetSourceSubscriptionLdap());
  // Still true from the attendee's role, since a contact has no such flag to copy.
  EXPECT_TRUE(member->GetIsModerator());
  // Assigning null changes nothing; the values of the previous Assign remain.
  member->Assign(nullptr);
  EXPECT_EQ(member->GetEmail(), "bo@example.com");

  struct {
    // The space stands only between two non-empty parts, so a single name has none before or after
    // it.
    const char *First, *Last, *Full;
  } names[] = {{"Ann", "", "Ann"}, {"", "Lee", "Lee"}, {"Ann", "Lee", "Ann Lee"}, {"", "", ""}};
  for (const auto& n : names) {
    const std::string json = R"({"isModerator":false,"isConnected":false,"firstName":")" +
                             std::string(n.First) + R"(","lastName":")" + n.Last +
                             R"(","email":"e","onlinestatus":"ONLINE","contactInfosSource":"PERSONAL"})";
    EXPECT_EQ(As<IQ3XUserBaseInfos>(TWorkspaceMember::Deserialize(json))->GetFullName(), n.Full);
  }
}

// A page of workspaces of another class.
class TOtherWorkspacePage : public TCursorList, public virtual IWorkspaceList {
 public:
  // Implements the page interface without being a TWorkspaceList, which is what Append has to
  // notice.
  Q3X_IMPLEMENTS(TCursorList, IWorkspaceList)
  int32_t GetCount() override { return 0; }
  Ptr<IQ3XInterfaceList> GetItems() override { return nullptr; }
  void Append(const Ptr<IWorkspaceList>&) override {}
};

TEST(WorkspacesModel, PagesReadAppendAndClone) {
  // Items that are no objects (3, null and "x") are dropped without error and the rest keep their
  // order, leaving "a" and "b".
  const Ptr<IWorkspaceList> junk =
      TWorkspaceList::Deserialize(R"({"nextCursor":"c","items":[{"uid":"a"},3,{"uid":"b"},null,"x"]})");
  EXPECT_EQ(Uids(junk), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(junk->HasNextCursor());
  EXPECT_EQ(junk->GetNextCursor(), "c");
  // Both keys are required, even for an empty page. An item that is an object but lacks its uid is
  // not dropped like the junk above: it fails the whole page.
  EXPECT_THROW(TWorkspaceList::Deserialize(R"({"items":[]})"), EQ3XJsonDecodeError);
  EXPECT_THROW(TWorkspaceList::Deserialize(R"({"nextCursor":""})"), EQ3XJsonDecodeError);
  EXPECT_THROW(TWorkspaceList::Deserialize(R"({"nextCursor":"","items":[{"uid":"a"},{"name":"n"}]})"),
               EQ3XJsonDecodeError);
  // Items of the wrong type, here an object instead of an array, give an empty page and no error.
  // An empty cursor means that no page follows.
  const Ptr<IWorkspaceList> last = TWorkspaceList::Deserialize(R"({"nextCursor":"","items":{"uid":"a"}})");
  EXPECT_FALSE(last->HasNextCursor());
  EXPECT_EQ(last->GetCount(), 0);

  const Ptr<IWorkspaceList> three = TWorkspaceList::Deserialize(WorkspacePage("first", {"1", "2", "3"}));
  // Append adds the items after the existing ones but keeps the receiver's cursor: it stays
  // "first", not "second". Whoever pages through results with Append must take the next cursor
  // from the newly read page.
  three->Append(TWorkspaceList::Deserialize(WorkspacePage("second", {"4", "5"})));
  three->Append(nullptr);
  EXPECT_EQ(Uids(three), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(three->GetCount(), 5);
  EXPECT_EQ(three->GetNextCursor(), "first");
  // Append accepts only pages of its own class, and the refused call leaves the five items as they
  // were.
  EXPECT_THROW(three->Append(MakeAs<IWorkspaceList, TOtherWorkspacePage>()), EInvalidCast);
  EXPECT_EQ(three->GetCount(), 5);

  // Clones hold copies of every item; GetItems lists clone their items.
  const Ptr<IWorkspaceList> clone = As<IWorkspaceList>(As<IQ3XCloneable>(three)->Clone());
  EXPECT_EQ(Uids(clone), Uids(three));
  EXPECT_EQ(clone->GetNextCursor(), "first");
  // Held for its address: the copies below must have the same content at another address.
  const IInterfacePtr original = three->GetItems()->Get(0);
  EXPECT_NE(clone->GetItems()->Get(0).get(), original.get());
  const Ptr<IQ3XInterfaceList> copied = As<IQ3XInterfaceList>(As<IQ3XCloneable>(three->GetItems())->Clone());
  EXPECT_NE(copied->Get(0).get(), original.get());
  EXPECT_EQ(As<IWorkspace>(copied->Get(0))->GetWorkspaceUID(), "1");
}

TEST(WorkspacesModel, MembersPagesGiveAttendees) {
  // The first item repeats isModerator, and the later true wins. The trailing 7 is no object and
  // is dropped, so two members remain.
  const Ptr<IWorkspaceMembers> page = TWorkspaceMembers::Deserialize(
      R"({"nextCursor":"","items":[)" + MemberJson(R"(,"isModerator":true)") + "," +
      R"({"isModerator":false,"isConnected":false,"firstName":"Bo","lastName":"","email":"bo@example.com",)"
      R"("onlinestatus":"OFFLINE","contactInfosSource":"SUBSCRIPTION"},7]})");
  ASSERT_EQ(page->GetCount(), 2);
  // GetItems of a members page hands out attendees, not members. The member itself is reached
  // through the attendee's GetUserInfos.
  const Ptr<IQ3XInterfaceList> attendees = page->GetItems();
  ASSERT_EQ(attendees->GetCount(), 2);
  const IQ3XAttendeeInfosPtr moderator = As<IQ3XAttendeeInfos>(attendees->Get(0));
  // isModerator becomes the MODERATOR role and brings no other with it, not even PARTICIPANT. A
  // member without the flag simply lacks that role.
  EXPECT_TRUE(moderator->HasRole(TQ3XRoleType::MODERATOR));
  EXPECT_FALSE(moderator->HasRole(TQ3XRoleType::ADMINISTRATOR));
  EXPECT_FALSE(moderator->HasRole(TQ3XRoleType::PARTICIPANT));
  EXPECT_TRUE(moderator->GetIsConnected());
  EXPECT_EQ(moderator->GetOperation(), TQ3XOperationStatus::ALREADY_IN_ATTENDEES);
  EXPECT_EQ(As<IWorkspaceMember>(moderator->GetUserInfos())->GetEmail(), "ann@example.com");
  const IQ3XAttendeeInfosPtr plain = As<IQ3XAttendeeInfos>(attendees->Get(1));
  EXPECT_FALSE(plain->HasRole(TQ3XRoleType::MODERATOR));
  EXPECT_FALSE(plain->GetIsConnected());
  EXPECT_EQ(plain->GetUserInfos()->GetFullName(), "Bo");

  // Starts from an empty page with a cursor, to show that members pages, like workspace pages,
  // keep their own cursor when another is appended.
  const Ptr<IWorkspaceMembers> more = TWorkspaceMembers::Deserialize(R"({"nextCursor":"n","items":[]})");
  more->Append(page);
  EXPECT_EQ(more->GetCount(), 2);
  EXPECT_EQ(more->GetNextCursor(), "n");
  const Ptr<IWorkspaceMembers> clone = As<IWorkspaceMembers>(As<IQ3XCloneable>(more)->Clone());
  EXPECT_EQ(clone->GetCount(), 2);
}

TEST(WorkspacesModel, MessagesHolderSharesItsList) {
  // The messages in the text are not read into the list: it stays null until SetMessages is
  // called.
  const Ptr<IWorkspaceMessages> read = TWorkspaceMessages::Deserialize(R"({"messages":[1,2],"id":4})");
  EXPECT_FALSE(read->GetMessages());
  const Ptr<TWorkspaceMessages> holder = Make<TWorkspaceMessages>(42);
  const Ptr<IQ3XInterfaceList> list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  holder->SetMessages(list);
  // The cast leads from the interface back to the concrete class; a clone of another class would
  // give null and stop at the assertion below.
  const Ptr<TWorkspaceMessages> clone = Ptr<TWorkspaceMessages>(
      dynamic_cast<TWorkspaceMessages*>(As<IWorkspaceMessages>(holder->Clone()).get()));
  ASSERT_TRUE(clone);
  // The same list object, where the clones of pages hold copies. A change to the list through one
  // holder is seen by the other.
  EXPECT_EQ(clone->GetMessages().get(), list.get());
  EXPECT_EQ(clone->GetWorkspaceId(), 42);
  EXPECT_THROW(TWorkspaceMessages::Deserialize("[]"), EQ3XJsonDecodeError);
}

}  // namespace q3x::rest_workspaces_test
