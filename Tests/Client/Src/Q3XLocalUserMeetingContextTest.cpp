/*
 * Checks two client helpers on plain objects, with no window or X server: the local user's meeting
 * state and the search through a meeting list. The first test walks one object from connecting to
 * connected, to a new attempt and to the end, so its steps depend on their order. The second looks
 * meetings up by id in a fixed list, then compares organizer addresses, which match whatever their
 * letter case.
 */
#include <gtest/gtest.h>

#include "Client/Src/Q3XLocalUserMeetingContext.h"
#include "Client/Src/Q3XMeetingListHelper.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x {
namespace {

TEST(LocalUserMeetingContext, ConnectingAndConnectedAreNeverBothTrue) {
  auto c = Make<TQ3XLocalUserMeetingContext>();
  c->SetConnecting(true);
  c->SetUniqueMeetingId("u1");
  c->SetIsOrganizer(true);
  c->SetMeetingName("Daily");
  // Connected keeps what connecting gathered.
  c->SetConnected(true);
  EXPECT_TRUE(c->GetConnected());
  EXPECT_FALSE(c->GetConnecting());
  EXPECT_EQ(c->GetUniqueMeetingId(), "u1");
  EXPECT_TRUE(c->GetIsOrganizer());
  // A new attempt starts without the last meeting's id and role.
  c->SetConnecting(true);
  EXPECT_FALSE(c->GetConnected());
  EXPECT_EQ(c->GetUniqueMeetingId(), "");
  EXPECT_FALSE(c->GetIsOrganizer());
  // The end clears them too; the name stays.
  c->SetUniqueMeetingId("u2");
  c->SetIsOrganizer(true);
  c->SetConnected(false);
  EXPECT_FALSE(c->GetConnecting());
  EXPECT_EQ(c->GetUniqueMeetingId(), "");
  EXPECT_FALSE(c->GetIsOrganizer());
  EXPECT_EQ(c->GetMeetingName(), "Daily");
}

TEST(MeetingListHelper, FirstMatchDecidesAndOrganizersAreCaseSensitive) {
  auto helper = Make<TQ3XMeetingListHelper>();
  auto listing = [](const std::string& AUid, bool AStarted, int64_t AId) {
    auto infos = Make<TQ3XMeetingListingInfosImpl>();
    infos->SetUniqueMeetingId(AUid);
    infos->SetStarted(AStarted);
    infos->SetMeetingId(AId);
    return IInterfacePtr(Ptr<IQ3XMeetingListingInfos>(infos));
  };
  // Both ids occur twice with opposite started flags, so the order of adding decides the result:
  // "a" meets entry 1 first, and the started entry 3 must not be returned.
  auto list = MakeAs<IInterfaceList, TQ3XInterfaceList>();
  list->Add(listing("a", false, 1));
  list->Add(listing("b", true, 2));
  list->Add(listing("a", true, 3));
  list->Add(listing("b", false, 4));
  struct TCase {
    const char* Id;
    bool WithList;
    TQ3XMeetingListHelperErrorCase Case;
    int64_t Found;
  };
  // "B" finds nothing because ids, unlike the addresses below, compare with case. A null list is
  // answered as no meeting available.
  const TCase cases[] = {{"b", true, TQ3XMeetingListHelperErrorCase::ecNone, 2},
                         {"a", true, TQ3XMeetingListHelperErrorCase::ecMeetingAvailableButNotStartedYet, 0},
                         {"B", true, TQ3XMeetingListHelperErrorCase::ecNoMeetingAvailable, 0},
                         {"b", false, TQ3XMeetingListHelperErrorCase::ecNoMeetingAvailable, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Id);
    auto why = TQ3XMeetingListHelperErrorCase::ecNone;
    Ptr<IQ3XMeetingListingInfos> found = helper->GetMeetingIfStarted(c.WithList ? list : nullptr, c.Id, why);
    EXPECT_EQ(why, c.Case);
    // A null result counts as 0, an id that no listing here has.
    EXPECT_EQ(found ? found->GetMeetingId() : 0, c.Found);
  }
  EXPECT_TRUE(helper->CheckUserInOrganizerList({"bo@x.invalid", "ann@x.invalid"}, "ann@x.invalid"));
  EXPECT_TRUE(helper->CheckUserInOrganizerList({"Ann@X.invalid"}, "ann@x.INVALID"));
  EXPECT_FALSE(helper->CheckUserInOrganizerList({"ann@x.invalid"}, "ann@x.invalid2"));
  EXPECT_FALSE(helper->CheckUserInOrganizerList({}, "ann@x.invalid"));
}

}  // namespace
}  // namespace q3x
