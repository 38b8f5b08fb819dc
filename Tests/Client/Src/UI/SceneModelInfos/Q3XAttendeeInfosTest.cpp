/*
 * Checks how an attendee's operation status, roles and user infos react to changes. A constructor
 * flag gives the start status, UpdateOperations moves it on, and GetOperation reads the result;
 * role calls on a member already in move it too. InState builds an attendee in a wanted status,
 * and the table test then applies one change to it. The later tests cover role edits, independence
 * of a clone from its source, and use of an attendee through the user infos interface.
 */
#include <gtest/gtest.h>

#include "Client/Src/UI/SceneModelInfos/Impl/Q3XAttendeeInfosImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x::attendee_infos_test {

using enum TQ3XOperationStatus;

// The defaults suit tests that don't care about names; passing an empty first name shows how the
// full name is built. The id 7 and the e-mail are read back in the clone test.
IQ3XUserInfosPtr User(const std::string& AFirst = "Ann", const std::string& ALast = "Lee") {
  return MakeAs<IQ3XUserInfos, TQ3XUserInfos>(
      MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED, "ann@example.com", AFirst, ALast,
                                                   "en", "Europe/Paris"),
      7u, UserOnlineStatusType::ONLINE, nullptr, nullptr);
}

// An attendee in one of the five states, holding the role MODERATOR until
// a removal empties its roles.
Ptr<TQ3XAttendeeInfos> InState(TQ3XOperationStatus AState) {
  // The constructor can only produce the two initial statuses, so the others are reached by a
  // change. UPDATED and REMOVED must start from a member already in: from a newcomer, both changes
  // would leave NOT_IN_ATTENDEES.
  const bool already = AState == ALREADY_IN_ATTENDEES || AState == UPDATED || AState == REMOVED;
  const Ptr<TQ3XAttendeeInfos> a =
      Make<TQ3XAttendeeInfos>(User(), already, false, TQ3XSetOfTQ3XRoleType{TQ3XRoleType::MODERATOR});
  if (AState == ADDED || AState == UPDATED || AState == REMOVED) a->UpdateOperations(AState);
  // These expectations don't stop the test, so the attendee is returned even when its setup
  // failed.
  EXPECT_EQ(a->GetOperation(), AState);
  EXPECT_EQ(a->HasRole(TQ3XRoleType::MODERATOR), AState != REMOVED);
  return a;
}

TEST(AttendeeInfos, EveryStateUnderEveryChange) {
  struct {
    // Each On column holds the status expected after that one change is applied to State. Adding
    // and removing cancel out: ADDED then REMOVED gives NOT_IN_ATTENDEES, while REMOVED then ADDED
    // gives ALREADY_IN_ATTENDEES.
    TQ3XOperationStatus State, OnAdded, OnUpdated, OnRemoved;
  } rows[] = {
      {NOT_IN_ATTENDEES, ADDED, NOT_IN_ATTENDEES, NOT_IN_ATTENDEES},
      {ADDED, ADDED, ADDED, NOT_IN_ATTENDEES},
      {ALREADY_IN_ATTENDEES, ALREADY_IN_ATTENDEES, UPDATED, REMOVED},
      {UPDATED, UPDATED, UPDATED, REMOVED},
      {REMOVED, ALREADY_IN_ATTENDEES, REMOVED, REMOVED},
  };
  for (const auto& r : rows) {
    const std::string row = OperationStatusToString(r.State);
    for (const auto& [change, expected] :
         {std::pair{ADDED, r.OnAdded}, std::pair{UPDATED, r.OnUpdated}, std::pair{REMOVED, r.OnRemoved}}) {
      // A new attendee for each of the fifteen state and change pairs, so no pair inherits the
      // history of the one before.
      const Ptr<TQ3XAttendeeInfos> a = InState(r.State);
      // Read before the change, since a removal empties the roles. An attendee starting in REMOVED
      // has none, so ADDED is expected to leave it without MODERATOR although its status recovers.
      const bool hadRole = a->HasRole(TQ3XRoleType::MODERATOR);
      a->UpdateOperations(change);
      EXPECT_EQ(a->GetOperation(), expected) << row << " on " << OperationStatusToString(change);
      EXPECT_EQ(a->HasRole(TQ3XRoleType::MODERATOR), change != REMOVED && hadRole) << row;
      // The initial statuses given as a change change nothing.
      a->UpdateOperations(NOT_IN_ATTENDEES);
      a->UpdateOperations(ALREADY_IN_ATTENDEES);
      EXPECT_EQ(a->GetOperation(), expected) << row;
    }
  }
}

TEST(AttendeeInfos, RolesRecordUpdatesOnlyForMembersAlreadyIn) {
  const Ptr<TQ3XAttendeeInfos> fresh = Make<TQ3XAttendeeInfos>(User(), false, false, TQ3XSetOfTQ3XRoleType{});
  // A newcomer's role edit takes effect, but the status stays NOT_IN_ATTENDEES, as when UPDATED is
  // applied to that status in the table.
  fresh->AddRole(TQ3XRoleType::MODERATOR);
  EXPECT_EQ(fresh->GetOperation(), NOT_IN_ATTENDEES);
  EXPECT_TRUE(fresh->HasRole(TQ3XRoleType::MODERATOR));

  const Ptr<TQ3XAttendeeInfos> member =
      Make<TQ3XAttendeeInfos>(User(), true, true, TQ3XSetOfTQ3XRoleType{TQ3XRoleType::MODERATOR});
  member->RemoveRole(TQ3XRoleType::PARTICIPANT);  // absent: still an update
  EXPECT_EQ(member->GetOperation(), UPDATED);
  member->AddRole(TQ3XRoleType::PARTICIPANT);
  EXPECT_EQ(member->GetOperation(), UPDATED);
  member->UpdateOperations(REMOVED);
  EXPECT_EQ(member->GetOperation(), REMOVED);
  EXPECT_FALSE(member->HasRole(TQ3XRoleType::MODERATOR));
  EXPECT_FALSE(member->HasRole(TQ3XRoleType::PARTICIPANT));
  // Undoing the removal goes back to ALREADY_IN_ATTENDEES, not to the UPDATED that came before it.
  // The cleared roles don't return, and the connected flag is untouched throughout.
  member->UpdateOperations(ADDED);
  EXPECT_EQ(member->GetOperation(), ALREADY_IN_ATTENDEES);
  EXPECT_TRUE(member->GetRoles().Empty());
  EXPECT_TRUE(member->GetIsConnected());
}

TEST(AttendeeInfos, CloneKeepsItsOperationAndHasItsOwnUser) {
  const Ptr<TQ3XAttendeeInfos> source =
      Make<TQ3XAttendeeInfos>(User(), true, true, TQ3XSetOfTQ3XRoleType{TQ3XRoleType::MODERATOR});
  source->UpdateOperations(UPDATED);
  const IQ3XAttendeeInfosPtr copy = As<IQ3XAttendeeInfos>(source->Clone());
  // Removing the source after the clone would empty the copy's roles and change its status if the
  // two shared either.
  source->UpdateOperations(REMOVED);
  EXPECT_EQ(copy->GetOperation(), UPDATED);
  EXPECT_TRUE(copy->HasRole(TQ3XRoleType::MODERATOR));
  EXPECT_TRUE(copy->GetIsConnected());
  // Compares addresses: the copy needs a user object of its own, holding equal values.
  EXPECT_NE(copy->GetUserInfos().get(), source->GetUserInfos().get());
  EXPECT_EQ(copy->GetUserInfos()->GetEmail(), "ann@example.com");
  EXPECT_EQ(copy->GetUserInfos()->GetUserId(), 7u);
  // The whole stack was copied: the bottom is still "already in".
  copy->UpdateOperations(REMOVED);
  copy->UpdateOperations(ADDED);
  EXPECT_EQ(copy->GetOperation(), ALREADY_IN_ATTENDEES);
}

TEST(AttendeeInfos, AnswersAsItsUserInfos) {
  const Ptr<TQ3XAttendeeInfos> a =
      Make<TQ3XAttendeeInfos>(User("", "Lee"), true, false, TQ3XSetOfTQ3XRoleType{});
  // Starts from the root interface, so the attendee itself has to answer the request for
  // IQ3XUserInfos.
  const IQ3XUserInfosPtr asUser = As<IQ3XUserInfos>(IInterfacePtr(Ptr<IQ3XAttendeeInfos>(a)));
  // With an empty first name the full name is the last name alone, with no leading space.
  EXPECT_EQ(asUser->GetFullName(), "Lee");
  EXPECT_EQ(asUser->GetOnlineStatus(), UserOnlineStatusType::ONLINE);
  // A setter called through the cast pointer must reach the same user object that GetUserInfos
  // returns.
  asUser->SetEmail("bob@example.com");
  EXPECT_EQ(a->GetUserInfos()->GetEmail(), "bob@example.com");
  // Assign goes to the user infos and leaves status and roles alone.
  a->UpdateOperations(UPDATED);
  a->Assign(MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::DIRECTORY, "cy@example.com", "Cy", "",
                                                         "fr", "UTC"));
  // The mirror case: an empty last name leaves no trailing space.
  EXPECT_EQ(a->GetFullName(), "Cy");
  EXPECT_EQ(a->GetUserType(), EQ3XUserType::DIRECTORY);
  EXPECT_EQ(a->GetOperation(), UPDATED);
}

TEST(AttendeeInfos, OperationNames) {
  EXPECT_EQ(OperationStatusToString(NOT_IN_ATTENDEES), "NOT_IN_ATTENDEES");
  EXPECT_EQ(OperationStatusToString(ALREADY_IN_ATTENDEES), "ALREADY_IN_ATTENDEES");
  EXPECT_EQ(OperationStatusToString(ADDED), "ADDED");
  EXPECT_EQ(OperationStatusToString(REMOVED), "REMOVED");
  EXPECT_EQ(OperationStatusToString(UPDATED), "UPDATED");
}

}  // namespace q3x::attendee_infos_test
