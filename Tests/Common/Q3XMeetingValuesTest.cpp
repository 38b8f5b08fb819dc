// The three values that travel by content in a meeting's calls (the
// participant record, the rights value, the group list): their bytes as
// the client's classes and the meeting-server fixture's own codec write
// and read them, malformed content refused by both, the factories found by
// name after start-up, the attendee copy, and the group list's rules.
#include <gtest/gtest.h>

#include <functional>

#include "Comm/impl/Q3XCommUserManagerImpl.h"
#include "Common/Q3XCommunicationManager.h"
#include "Common/Q3XInMeetingRights.h"
#include "Common/Q3XServerRightsManagerHelper.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerValues.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x::meeting_values_test {

using meetingserver::FromHex;
using meetingserver::Hex;
using meetingserver::TWire;

// Building the string from two iterators keeps zero bytes, which nearly every value here contains.
// A C string would end at the first one.
std::string Bytes(const std::string& AHex) {
  const TWire w = FromHex(AHex);
  return std::string(w.begin(), w.end());
}
// The two iterators must belong to one string, so this depends on str() giving a reference and not
// a fresh copy at each call.
std::string HexOf(const RawByteString& ABytes) {
  return Hex(TWire(ABytes.str().begin(), ABytes.str().end()));
}

// Writes "id:members" per group, with a blank between groups and a comma between members, as in
// "0:5,7 3:9,11". An empty group keeps its colon ("2:"). Groups and members appear in list order,
// so a comparison of these texts also checks the order.
std::string GroupsText(IQ3XGroupList& AList) {
  std::string out;
  for (int32_t i = 0; i < AList.Count(); ++i) {
    const Ptr<IQ3XGroup> g = AList.GetGroupByIndex(i);
    out += (i ? " " : "") + std::to_string(g->GetGroupId()) + ":";
    for (int32_t m = 0; m < g->Count(); ++m) out += (m ? "," : "") + std::to_string(g->GetSessionByIndex(m));
  }
  return out;
}

// What a rebuilt value holds, in one text per kind.
std::string Describe(const IInterfacePtr& AValue) {
  // The kind is found by asking the object for each interface, not by the factory name, so a
  // factory that makes the wrong kind of object shows up as a wrong text.
  if (const Ptr<IQ3XCommUser> u = Query<IQ3XCommUser>(AValue))
    return std::to_string(u->GetSessionID()) + "|" + u->GetNickName() + "|" + Hex({u->GetRights().Bits}) +
           "|" + u->GetLogin();
  if (const Ptr<IQ3XInMeetingRights> r = Query<IQ3XInMeetingRights>(AValue))
    return Hex({r->GetRights().Bits});
  if (const Ptr<IQ3XGroupList> l = Query<IQ3XGroupList>(AValue)) return GroupsText(*l);
  // Matches no expected text, so an object of another kind fails the comparison.
  return "?";
}

// The fixture's reading of the same bytes, in the same texts (a rebuilt
// client list holds its own empty group 0 in front of what was sent).
std::string DescribeByFixture(const std::string& AFactory, const TWire& ABytes) {
  if (AFactory == "IQ3XCommUser") {
    meetingserver::TUserValue u;
    // MalformedContentRaisesAndMakesNoObject compares with this exact word, so all three kinds
    // must use it.
    if (!meetingserver::DecodeUser(ABytes, u)) return "refused";
    return std::to_string(u.Session) + "|" + u.Nickname + "|" + Hex({u.Rights}) + "|" + u.Login;
  }
  if (AFactory == "IQ3XInMeetingRights") {
    uint8_t r = 0;
    return meetingserver::DecodeRights(ABytes, r) ? Hex({r}) : "refused";
  }
  // Any factory name other than the two above is read as a group list.
  std::vector<meetingserver::TGroupValue> groups;
  if (!meetingserver::DecodeGroups(ABytes, groups)) return "refused";
  // The leading "0:" stands for the client list's own group. When group 0 was sent as well, the id
  // appears twice: "0: 0:5,7 3:9,11".
  std::string out = "0:";
  for (const auto& g : groups) {
    out += " " + std::to_string(g.Id) + ":";
    for (size_t m = 0; m < g.Members.size(); ++m) out += (m ? "," : "") + std::to_string(g.Members[m]);
  }
  return out;
}

// Goes through the registry by name, as a receiver of such a value would. Malformed content
// raises, while an unknown factory name gives a null result.
IInterfacePtr Rebuild(const std::string& AFactory, const std::string& AContent) {
  return GetGenericUnSerializedObjectFactory()->CreateObject(RawByteString(AFactory),
                                                             RawByteString(AContent));
}

// Group 0 with 5 and 7, then group 3 with 9 and 11 (groups 1 and 2 made
// and dropped on the way).
Ptr<TQ3XGroupList> TwoGroups() {
  auto list = Make<TQ3XGroupList>();
  list->AddOrChangeSessionOfGroup(5, 0);
  list->AddOrChangeSessionOfGroup(7, 0);
  // All three groups exist before any is dropped, and they stay although they are empty: a group
  // is only dropped when a session leaves it.
  for (int i = 0; i < 3; ++i) list->CreateAndAddNewGroup();
  // Session 100 is put in and taken out because the removal is what drops a group left with fewer
  // than 2 members. Group 3 keeps its id, so the list ends with ids 0 and 3.
  for (int32_t id : {1, 2}) {
    list->AddOrChangeSessionOfGroup(100, id);
    list->RemoveSessionFromGroup(100);
  }
  list->AddOrChangeSessionOfGroup(9, 3);
  list->AddOrChangeSessionOfGroup(11, 3);
  return list;
}

TEST(MeetingValues, BytesOfTheThreeFormsAsClientAndFixtureWriteAndReadThem) {
  // Numbers are 4 bytes, lowest byte first: session 7, name length 3, the name's bytes, one byte
  // of rights (10 is crCanChat), then login length 0 with no login bytes after it.
  const std::string ann =
      "07000000"
      "03000000"
      "416E6E"
      "10"
      "00000000";
  // The group count 2, then for each group its id, its member count and its members. That is 4 + 2
  // * (8 + 2 * 4) = 36 bytes.
  const std::string twoGroups =
      "02000000"
      "00000000"
      "02000000"
      "05000000"
      "07000000"
      "03000000"
      "02000000"
      "09000000"
      "0B000000";
  struct TCase {
    const char* Name;
    std::string Factory, Hex;
    // The object that must write exactly these bytes (none when the bytes
    // are not the canonical form).
    std::function<Ptr<IQ3XSerializable>()> Writer;
    // The text expected from both readers, Describe for the client's object and DescribeByFixture
    // for the raw bytes, so the two cannot drift apart unnoticed.
    std::string Rebuilt;
    // The bytes the rebuilt value writes back (empty: not checked).
    std::string WrittenBack;
  };
  const TCase cases[] = {
      {"record of Ann", "IQ3XCommUser", ann,
       [] {
         // The 99 is the access token id. It has no place in the expected bytes, so writing it out
         // would fail this case.
         return MakeAs<IQ3XSerializable, TQ3XCommUser>(7, "Ann", 99, TQ3XInMeetingRights{crCanChat}, "");
       },
       "7|Ann|10|", ann},
      {"a nickname of U+00E9 counts bytes", "IQ3XCommUser",
       "01000000"
       "02000000"
       "C3A9"
       "00"
       "00000000",
       [] { return MakeAs<IQ3XSerializable, TQ3XCommUser>(1, "\xC3\xA9", 0, TQ3XInMeetingRights{}, ""); },
       "1|\xC3\xA9|00|", ""},
      {"a login and extra bytes ignored", "IQ3XCommUser",
       "02000000"
       "01000000"
       "42"
       "3F"
       "02000000"
       "6269"
       "FFFF",
       nullptr, "2|B|3F|bi",
       "02000000"
       "01000000"
       "42"
       "3F"
       "02000000"
       "6269"},
      {"moderate and chat", "IQ3XInMeetingRights", "11",
       [] {
         // The two rights are single bits of one byte: 01 for crCanModerate and 10 for crCanChat,
         // together 11.
         return MakeAs<IQ3XSerializable, TQ3XInMeetingRightsObj>(
             TQ3XInMeetingRights{crCanModerate, crCanChat});
       },
       "11", "11"},
      {"the empty set is one byte", "IQ3XInMeetingRights", "00",
       [] { return MakeAs<IQ3XSerializable, TQ3XInMeetingRightsObj>(); }, "00", "00"},
      {"the second byte ignored", "IQ3XInMeetingRights", "053F", nullptr, "05", "05"},
      {"bits 6 and 7 kept", "IQ3XInMeetingRights", "C1", nullptr, "C1", "C1"},
      {"the 36-byte group list", "IQ3XGroupList", twoGroups,
       [] { return Ptr<IQ3XSerializable>(TwoGroups()); }, "0: 0:5,7 3:9,11", ""},
      {"no groups", "IQ3XGroupList", "00000000", nullptr, "0:",
       "01000000"
       "00000000"
       "00000000"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Writer) {
      EXPECT_EQ(HexOf(c.Writer()->Serialize()), c.Hex);
    }
    const IInterfacePtr rebuilt = Rebuild(c.Factory, Bytes(c.Hex));
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(Describe(rebuilt), c.Rebuilt);
    // Writing back need not give the input again. Extra bytes are gone, and a list rebuilt from a
    // count of 0 writes a count of 1, because its own empty group 0 is now included.
    if (!c.WrittenBack.empty()) {
      EXPECT_EQ(HexOf(Query<IQ3XSerializable>(rebuilt)->Serialize()), c.WrittenBack);
    }
    EXPECT_EQ(DescribeByFixture(c.Factory, FromHex(c.Hex)), c.Rebuilt);
  }
  // The fixture writes the same bytes.
  EXPECT_EQ(Hex(meetingserver::EncodeUser({7, "Ann", 0x10, ""})), ann);
  // C1 has bits 6 and 7 set; the fixture's writer must pass them on unmasked, as the client's
  // value does above.
  EXPECT_EQ(Hex(meetingserver::EncodeRights(0xC1)), "C1");
  EXPECT_EQ(Hex(meetingserver::EncodeGroups({{0, {5, 7}}, {3, {9, 11}}})), twoGroups);
  // The fixture has no group 0 of its own, so an empty list is just the count.
  EXPECT_EQ(Hex(meetingserver::EncodeGroups({})), "00000000");
  // A rebuilt list finds the sent groups by session.
  const Ptr<IQ3XGroupList> list = Query<IQ3XGroupList>(Rebuild("IQ3XGroupList", Bytes(twoGroups)));
  EXPECT_EQ(list->GetGroupBySession(11)->GetGroupId(), 3);
  // The rebuilt list has two groups with id 0, and its own one is empty. Session 5 is therefore
  // found in the one that was sent.
  EXPECT_EQ(list->GetGroupBySession(5)->GetGroupId(), 0);
  EXPECT_FALSE(list->GetGroupBySession(6));
}

TEST(MeetingValues, MalformedContentRaisesAndMakesNoObject) {
  struct TCase {
    const char* Name;
    std::string Factory, Hex;
  };
  // Lengths and counts are signed, lowest byte first: FEFFFFFF is -2, and 00000080 is 2^31, which
  // turns negative in 32 bits. FFFFFF7F stays positive, but times 8 bytes per group it wraps to -8
  // in 32 bits, so a size check done in that width would let it pass. The smaller cases miss by
  // little: 2 groups need at least 16 bytes where 8 are left, and 2 members need 8 where 4 are
  // left.
  const TCase cases[] = {
      {"the first 10 bytes of a record", "IQ3XCommUser",
       "07000000"
       "03000000"
       "416E"},
      {"a negative nickname length", "IQ3XCommUser",
       "07000000"
       "FFFFFFFF"
       "416E6E"
       "10"
       "00000000"},
      {"a nickname length past the end", "IQ3XCommUser",
       "07000000"
       "05000000"
       "416E6E"
       "10"
       "00000000"},
      {"a login length past the end", "IQ3XCommUser",
       "07000000"
       "03000000"
       "416E6E"
       "10"
       "01000000"},
      {"no rights byte", "IQ3XCommUser",
       "07000000"
       "03000000"
       "416E6E"},
      {"a negative login length", "IQ3XCommUser",
       "07000000"
       "00000000"
       "10"
       "FEFFFFFF"},
      {"an empty rights value", "IQ3XInMeetingRights", ""},
      {"an empty group list", "IQ3XGroupList", ""},
      {"2^31 groups in 40 bytes", "IQ3XGroupList", "00000080" + std::string(72, '0')},
      {"2^31 - 1 groups in 40 bytes", "IQ3XGroupList", "FFFFFF7F" + std::string(72, '0')},
      {"more groups than 8-byte records left", "IQ3XGroupList",
       "02000000"
       "00000000"
       "00000000"},
      {"a negative member count", "IQ3XGroupList",
       "01000000"
       "00000000"
       "FFFFFFFF"},
      {"more members than bytes left", "IQ3XGroupList",
       "01000000"
       "00000000"
       "02000000"
       "05000000"},
      {"a group cut in its header", "IQ3XGroupList",
       "01000000"
       "0000"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Declared outside the throwing statement so that it can be looked at afterwards; it is still
    // null only if the exception came before the assignment.
    IInterfacePtr made;
    // The exception type is left open because it depends on who refuses: the registry, or one of
    // the factories, which raise different types below.
    EXPECT_ANY_THROW(made = Rebuild(c.Factory, Bytes(c.Hex)));
    EXPECT_FALSE(made);
    EXPECT_EQ(DescribeByFixture(c.Factory, FromHex(c.Hex)), "refused");
  }
  // The factories themselves (the registry refuses empty content first).
  EXPECT_THROW(Make<TQ3XInMeetingRightsFactory>()->CreateObject(RawByteString()), EQ3XException);
  EXPECT_THROW(Make<TQ3XGroupListFactory>()->CreateObject(RawByteString(Bytes("FFFFFF7F"))), EReadError);
  // A list whose reading failed keeps what it held.
  auto list = Make<TQ3XGroupList>();
  // The first group (id 1, no members) is complete, and the second announces 5 members that never
  // come. The failure thus strikes after one group was read well.
  EXPECT_THROW(list->Unserialize(RawByteString(Bytes("02000000"
                                                     "01000000"
                                                     "00000000"
                                                     "02000000"
                                                     "05000000"))),
               EReadError);
  // Group 1 must not have been left behind, so a failed read may not add groups to the list as it
  // goes.
  EXPECT_EQ(GroupsText(*list), "0:");
}

TEST(MeetingValues, AfterStartUpTheFactoriesAndInterfacesAreFoundWithTheirIdentifiers) {
  struct TCase {
    std::string Factory, Content;
    TGUID IID;
    const char* Text;
    // Asks the made object for the interface its factory is named after.
    std::function<bool(const IInterfacePtr&)> Answers;
  };
  const TCase cases[] = {
      {"IQ3XInMeetingRights", Bytes("11"), IQ3XInMeetingRights::IID, "{197D01E1-5CB1-45F5-AC17-09AC3E0BFFAD}",
       [](const IInterfacePtr& A) { return Query<IQ3XInMeetingRights>(A) != nullptr; }},
      {"IQ3XCommUser", Bytes("0700000000000000000000000000"), IQ3XCommUser::IID,
       "{B4BE9A02-E409-4CF6-A60C-FA34541D6B05}",
       [](const IInterfacePtr& A) { return Query<IQ3XCommUser>(A) != nullptr; }},
      {"IQ3XGroupList", Bytes("00000000"), IQ3XGroupList::IID, "{DF30C7E7-F8CB-45DB-A1DF-A1960661ACF9}",
       [](const IInterfacePtr& A) { return Query<IQ3XGroupList>(A) != nullptr; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Factory);
    // The texts are written out here because the identifiers name these types outside one build; a
    // changed digit would otherwise go unseen.
    EXPECT_EQ(c.IID.ToString(), c.Text);
    const IInterfacePtr made = Rebuild(c.Factory, c.Content);
    ASSERT_TRUE(made);
    EXPECT_TRUE(c.Answers(made)) << "handed on as the factory's interface";
  }
  EXPECT_EQ(Make<TQ3XCommUserFactory>()->GetGUID(), IQ3XCommUser::IID);
  EXPECT_EQ(Make<TQ3XGroupListFactory>()->GetGUID(), IQ3XGroupList::IID);
  // An unknown name is no error, unlike malformed content: the caller gets null and has to check
  // for it.
  EXPECT_FALSE(Rebuild("IQ3XUnknown", Bytes("00")));

  const std::pair<TGUID, const char*> registered[] = {
      {IQ3XCommUserManager::IID, "{B208520C-E654-4598-89D3-87C7BB62AF66}"},
      {IQ3XCommUserManagerListener::IID, "{53CEDA16-B1CE-4581-B4BC-047A878C2DB8}"},
      {IQ3XCommUser::IID, "{B4BE9A02-E409-4CF6-A60C-FA34541D6B05}"},
      {IQ3XCommunicationListener::IID, "{35E3D520-5CCC-4188-9A6C-3A96928B0E27}"},
      {IQ3XCommunicationManager::IID, "{8958D55F-BF5B-480D-A9E3-B7C70D2F7247}"},
      {IQ3XGroupList::IID, "{DF30C7E7-F8CB-45DB-A1DF-A1960661ACF9}"},
      {IQ3XLocalCommunicationManager::IID, "{F21EC919-3CD7-4D42-9C78-E705EFE587A8}"},
      {IQ3XServerRightsManagerHelper::IID, nullptr},
  };
  for (const auto& [iid, text] : registered) {
    SCOPED_TRACE(iid.ToString());
    // An entry without a text is only checked for being registered.
    if (text) {
      EXPECT_EQ(iid.ToString(), text);
    }
    TInterfaceTypeInfo info;
    EXPECT_TRUE(InvokeRegistry().GetInterfaceTypeInfo(iid, info));
  }
  // These three are compared by text only; nothing is asked of the registry about them.
  EXPECT_EQ(IQ3XGroup::IID.ToString(), "{FA7A8610-65E3-48E2-90D2-F45E18172E64}");
  EXPECT_EQ(IQ3XAttendee::IID.ToString(), "{40712869-6051-40AC-BCA6-4D5BD8E89ED3}");
  EXPECT_EQ(IQ3XInMeetingRightsChangeAware::IID.ToString(), "{DD88E5F2-97B2-4D3A-9593-63F1350022C9}");
}

TEST(MeetingValues, ARecordPrintsFourLinesAndIsRebuiltAsADistinctCopy) {
  auto ann = Make<TQ3XCommUser>(7, "Ann", 12, TQ3XInMeetingRights{crCanShare, crCanChat}, "");
  // Each right has a line of its own, and the further ones are indented by 12 blanks to stand
  // under the first, since "Rights:     " is 12 characters wide.
  EXPECT_EQ(ann->ToString(), "Ann ()\nSession ID: 7\nRights:     crCanShare\n            crCanChat");
  // Without rights the label stays, trailing blanks included, and the text has three lines.
  EXPECT_EQ(Make<TQ3XCommUser>(3, "Bo", 0, TQ3XInMeetingRights{}, "bo@x")->ToString(),
            "Bo (bo@x)\nSession ID: 3\nRights:     ");
  // Set before the record is written, so the empty name of the copy shows that this one does not
  // travel.
  ann->SetConnectionNickname("connection-7");
  const Ptr<IQ3XCommUser> copy = Query<IQ3XCommUser>(Rebuild("IQ3XCommUser", ann->Serialize().str()));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->GetSessionGUID(), ann->GetSessionGUID());
  // Equal values do not give equal GUIDs: each object has its own, so it cannot serve to recognise
  // the same participant in two records.
  EXPECT_NE(Make<TQ3XCommUser>(7, "Ann", 0, TQ3XInMeetingRights{}, "")->GetSessionGUID(),
            ann->GetSessionGUID());
  EXPECT_EQ(copy->GetConnectionNickname(), "");
  // The token id is missing from the content too, so the copy has 0 where the source has 12. The
  // cast relies on the factory making a TQ3XCommUser.
  EXPECT_EQ(static_cast<TQ3XCommUser*>(copy.get())->GetAccesTokenID(), 0);
  EXPECT_EQ(ann->GetAccesTokenID(), 12);
  EXPECT_LT(copy->GetLastNetworkInactiviyDuration(), 1000);
}

TEST(MeetingValues, ALocalAttendeeCopyIsIndependentAndNoSourceChangesNothing) {
  auto source = Make<TQ3XLocalAttendee>(4, "Room SIP", "r@x", TQ3XInMeetingRights{crCanShare}, true);
  const Ptr<IQ3XAttendee> copy = Query<IQ3XAttendee>(source->Clone());
  ASSERT_TRUE(copy);
  // The cast brings both sides to the same interface pointer type, so that the addresses can be
  // compared.
  EXPECT_NE(copy.get(), static_cast<IQ3XAttendee*>(source.get()));
  // Overwrites each field of the source after the copy was made; a copy sharing state with it
  // would show 9, "x" and "y" below.
  source->AssignFrom(Ptr<IQ3XAttendee>(Make<TQ3XLocalAttendee>(9, "x", "y", TQ3XInMeetingRights{}, false)));
  EXPECT_EQ(copy->GetSessionID(), 4);
  EXPECT_EQ(copy->GetNickName(), "Room SIP");
  EXPECT_EQ(copy->GetLogin(), "r@x");
  EXPECT_EQ(copy->GetRights(), TQ3XInMeetingRights{crCanShare});
  EXPECT_TRUE(copy->IsSpecialGatewayUser());
  // A null source is accepted and leaves the attendee as it was.
  static_cast<TQ3XLocalAttendee*>(copy.get())->AssignFrom(nullptr);
  EXPECT_EQ(copy->GetSessionID(), 4);
}

TEST(MeetingValues, GroupListRules) {
  struct TCase {
    const char* Name;
    std::function<void(TQ3XGroupList&)> Steps;
    std::string Groups;
  };
  const TCase cases[] = {
      {"a new list holds the empty group 0", [](TQ3XGroupList&) {}, "0:"},
      {"ids 1, 2, 3 in turn",
       [](TQ3XGroupList& l) {
         for (int i = 0; i < 3; ++i) l.CreateAndAddNewGroup();
       },
       "0: 1: 2: 3:"},
      {"moving a session drops the group it leaves under 2 members",
       [](TQ3XGroupList& l) {
         l.CreateAndAddNewGroup();
         l.AddOrChangeSessionOfGroup(5, 1);
         l.AddOrChangeSessionOfGroup(7, 1);
         // Group 1 held 5 and 7. With 5 gone only 7 is left, so the group is dropped and 7 is then
         // in no group at all.
         l.AddOrChangeSessionOfGroup(5, 0);
       },
       "0:5"},
      {"a move to a missing group leaves the session in none",
       [](TQ3XGroupList& l) {
         l.AddOrChangeSessionOfGroup(5, 0);
         // The session leaves group 0 before the target turns out to be missing, and it is not put
         // back.
         l.AddOrChangeSessionOfGroup(5, 4);
       },
       "0:"},
      {"group 0 is never dropped",
       [](TQ3XGroupList& l) {
         l.AddOrChangeSessionOfGroup(5, 0);
         l.RemoveSessionFromGroup(5);
       },
       "0:"},
      {"removal touches the last group holding the session only",
       [](TQ3XGroupList& l) {
         l.AddOrChangeSessionOfGroup(5, 0);
         // Adding through the group itself does not take the session out of its other groups,
         // which is how 5 comes to be in both 0 and 1.
         l.CreateAndAddNewGroup()->Add(5);
         l.GetGroupById(1)->Add(6);
         // With 6 and 7 the group still has 2 members after 5 is removed, so it survives and the
         // result can be seen.
         l.GetGroupById(1)->Add(7);
         l.RemoveSessionFromGroup(5);
       },
       "0:5 1:6,7"},
      {"an id is never given twice, also after its group was dropped",
       [](TQ3XGroupList& l) {
         l.CreateAndAddNewGroup();
         l.AddOrChangeSessionOfGroup(5, 1);
         // Leaves group 1 empty, so it is dropped. The next group gets id 2, although 1 is free
         // again.
         l.RemoveSessionFromGroup(5);
         l.CreateAndAddNewGroup();
       },
       "0: 2:"},
      {"members keep their order and duplicates",
       [](TQ3XGroupList& l) {
         for (int32_t s : {9, 5, 9}) l.GetGroupById(0)->Add(s);
         // Takes out the first match only: 9,5,9 becomes 5,9.
         l.GetGroupById(0)->Remove(9);
       },
       "0:5,9"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto list = Make<TQ3XGroupList>();
    c.Steps(*list);
    EXPECT_EQ(GroupsText(*list), c.Groups);
  }
  auto list = Make<TQ3XGroupList>();
  // A new list has just group 0, so index 1 is the first one past the end. In the next line the
  // group exists but has no members, so index 0 already fails.
  EXPECT_THROW(list->GetGroupByIndex(1), EListError);
  EXPECT_THROW(list->GetGroupByIndex(0)->GetSessionByIndex(0), EListError);
}

}  // namespace q3x::meeting_values_test
