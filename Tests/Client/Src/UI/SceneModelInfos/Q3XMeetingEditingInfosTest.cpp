/*
 * Checks the infos used to create or edit a meeting, the conference call and SIP provider records
 * beside them, and the SOAP request that carries them. Small builders make attendees, lists and a
 * valid full meeting, which the tests then alter one field at a time. Attendee lists are held by
 * reference, so a clone and its source see each other's list edits. The last test writes a
 * createMeeting request, compares its record with fixed XML, then parses it back.
 */
#include <gtest/gtest.h>

#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XTimeZoneGuard.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/Q3XMeetingSoapTypes.h"
#include "WebServices/Q3XSoapNamespaces.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x::meeting_editing_infos_test {

// Starts from a blank user and returns it as the root interface, the item type the list takes.
IInterfacePtr Attendee(const std::string& AEmail) {
  const IQ3XUserBaseInfosPtr base =
      MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED, "", "", "", "", "");
  const IQ3XUserInfosPtr u =
      MakeAs<IQ3XUserInfos, TQ3XUserInfos>(base, 0, UserOnlineStatusType::ONLINE, nullptr, nullptr);
  u->SetEmail(AEmail);  // as given, so case tests keep their capitals
  return IInterfacePtr(u);
}

// Null items are added like others and count as entries, which the removal and text tests rely on.
Ptr<IQ3XInterfaceList> List(std::initializer_list<IInterfacePtr> AItems) {
  const Ptr<IQ3XInterfaceList> l = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (const IInterfacePtr& i : AItems) l->Add(i);
  return l;
}

std::vector<std::string> Emails(const Ptr<IQ3XInterfaceList>& AList) {
  std::vector<std::string> r;
  for (int32_t i = 0; i < AList->GetCount(); ++i) r.push_back(As<IQ3XUserInfos>(AList->Get(i))->GetEmail());
  return r;
}

// Full infos that validate.
Ptr<TQ3XMeetingFullInfos> Full() {
  // The attendee list is set although empty, because a null one fails validation. No conference
  // call is needed.
  const Ptr<TQ3XMeetingFullInfos> m = Make<TQ3XMeetingFullInfos>();
  m->SetCreatorEmail("boss@x.org");
  m->SetAttendees(List({}));
  m->SetMeetingId(8);
  m->SetSubject("Plan");
  m->SetUniqueMeetingId("u8");
  return m;
}

TEST(MeetingEditingInfos, Validation) {
  const Ptr<TQ3XMeetingEditingInfos> e = Make<TQ3XMeetingEditingInfos>();
  e->SetCreatorEmail("boss@x.org");
  EXPECT_FALSE(e->Validate());  // no attendee list
  e->SetAttendees(List({}));
  EXPECT_TRUE(e->Validate());  // an empty one will do

  const struct {
    const char* Name;
    // Each change alters one field of a valid meeting, so a failed validation can be put down to
    // that field.
    std::function<void(TQ3XMeetingFullInfos&)> Change;
    bool Valid;
  } cases[] = {
      {"complete", [](auto&) {}, true},
      {"meeting id 0", [](auto& m) { m.SetMeetingId(0); }, false},
      {"blank subject", [](auto& m) { m.SetSubject(" \t "); }, false},
      {"empty unique id", [](auto& m) { m.SetUniqueMeetingId(""); }, false},
      {"no attendee list", [](auto& m) { m.SetAttendees(nullptr); }, false},
      {"no conference call", [](auto& m) { m.SetConfCall(nullptr); }, true},
  };
  for (const auto& c : cases) {
    // Built anew for each case, otherwise an earlier bad value would make later cases fail.
    const Ptr<TQ3XMeetingFullInfos> m = Full();
    c.Change(*m);
    EXPECT_EQ(m->Validate(), c.Valid) << c.Name;
  }
}

TEST(ConfCallAndSipProviders, Validation) {
  const struct {
    int32_t AccessCode;
    int64_t Id;
    // List chooses between an empty provider list, which is accepted, and a null one, which is
    // not. Valid is the expected answer.
    bool List, Valid;
  } calls[] = {{1234, 5, true, true}, {0, 5, true, false}, {1234, 0, true, false}, {1234, 5, false, false}};
  for (const auto& c : calls)
    EXPECT_EQ(Make<TQ3XConfCallInfos>(c.AccessCode, c.Id, c.List ? List({}) : nullptr, false)->Validate(),
              c.Valid)
        << c.AccessCode << " " << c.Id << " " << c.List;

  const struct {
    const char *Number, *Country, *Name, *Price;
    int64_t Id;
    // Each invalid row differs from the first in one value. Text made of spaces or a tab counts as
    // blank, just like empty text, and an id of 0 is refused.
    bool Valid;
  } providers[] = {{"+33 1", "FR", "Op", "0.10", 1, true}, {"+33 1", "FR", "Op", "  ", 1, false},
                   {"", "FR", "Op", "0.10", 1, false},     {"+33 1", "\t", "Op", "0.10", 1, false},
                   {"+33 1", "FR", "", "0.10", 1, false},  {"+33 1", "FR", "Op", "0.10", 0, false}};
  for (const auto& p : providers)
    EXPECT_EQ(Make<TQ3XSipProviderInfos>(p.Number, p.Country, p.Name, p.Price, p.Id)->Validate(), p.Valid)
        << p.Number << "|" << p.Country << "|" << p.Name << "|" << p.Price << "|" << p.Id;
}

// One call removes at most one entry, the match is case-sensitive, and null entries are passed
// over. The result tells whether something was removed.
TEST(MeetingEditingInfos, RemoveAttendeeByEmail) {
  const Ptr<TQ3XMeetingEditingInfos> e = Make<TQ3XMeetingEditingInfos>();
  EXPECT_FALSE(e->RemoveAttendeeByEmail("a@x"));  // no list
  e->SetAttendees(List({Attendee("a@x"), nullptr, Attendee("b@x"), Attendee("a@x")}));
  EXPECT_FALSE(e->RemoveAttendeeByEmail("A@x"));
  EXPECT_EQ(e->GetAttendees()->GetCount(), 4);
  // Two entries share this address, so it takes two calls to go from 4 to 3 to 2. The null entry
  // and b@x are then left, and a third call finds nothing.
  EXPECT_TRUE(e->RemoveAttendeeByEmail("a@x"));
  EXPECT_EQ(e->GetAttendees()->GetCount(), 3);
  EXPECT_TRUE(e->RemoveAttendeeByEmail("a@x"));
  EXPECT_EQ(e->GetAttendees()->GetCount(), 2);
  EXPECT_FALSE(e->RemoveAttendeeByEmail("a@x"));

  // Through a clone: the two share one list.
  const IQ3XMeetingEditingInfosPtr c = As<IQ3XMeetingEditingInfos>(e->Clone());
  EXPECT_TRUE(c->RemoveAttendeeByEmail("b@x"));
  // The removal made through the clone shows here; the one entry left is the null.
  EXPECT_EQ(e->GetAttendees()->GetCount(), 1);

  // An item that isn't null but has no user infos interface makes the search throw instead of
  // being skipped.
  e->SetAttendees(List({IInterfacePtr(Make<TQ3XMeetingEditingInfos>())}));
  EXPECT_THROW(e->RemoveAttendeeByEmail("a@x"), EIntfCastError);
}

TEST(MeetingEditingInfos, TextFormWithAndWithoutAttendees) {
  const Ptr<TQ3XMeetingEditingInfos> e = Make<TQ3XMeetingEditingInfos>();
  e->SetSubject("Plan");
  e->SetMeetingId(8);
  e->SetCreatorEmail("boss@x.org");
  e->SetDuration(15);
  // A start at midnight is printed as a date without a time.
  e->SetStartDate(EncodeDateTime(2026, 3, 2, 0, 0, 0, 0));
  e->SetiCalendarUid("ical-1");
  // A null attendee list is allowed here and gives empty text after "Attendees=".
  EXPECT_EQ(e->ToString(),
            "Subject=Plan MeetingId=8 CreatorEmail=boss@x.org Start=2026-03-02 Duration=15 Attendees= "
            "iCalendarUid=ical-1");
  // The null in the middle must leave no trace, not even a doubled separator: "a@x, b@x".
  e->SetAttendees(List({Attendee("a@x"), nullptr, Attendee("b@x")}));
  EXPECT_EQ(
      e->ToString(),
      "Subject=Plan MeetingId=8 CreatorEmail=boss@x.org Start=2026-03-02 Duration=15 Attendees=a@x, b@x "
      "iCalendarUid=ical-1");
}

TEST(MeetingEditingInfos, CloneCarriesTimeZoneAndAllowFlagsAndSharesReferences) {
  const Ptr<TQ3XMeetingFullInfos> m = Full();
  m->SetTimeZone("Europe/Paris");
  m->SetAllowPINCode(true);
  m->SetAllowWebRTC(true);
  m->SetRecurrence("FREQ=WEEKLY");
  m->SetiCalendarUid("ical");
  m->SetConfCall(MakeAs<IQ3XConfCallInfos, TQ3XConfCallInfos>(1, 2, List({}), true));
  const IQ3XMeetingFullInfosPtr c = As<IQ3XMeetingFullInfos>(m->Clone());
  // Equality alone would not prove a full copy: the listing tests show time zone and allow flags
  // being ignored by Equals, so those are checked one by one below.
  EXPECT_TRUE(c->Equals(m));
  EXPECT_EQ(c->GetTimeZone(), "Europe/Paris");
  EXPECT_TRUE(c->GetAllowPINCode());
  EXPECT_TRUE(c->GetAllowWebRTC());
  EXPECT_FALSE(c->GetAllowPhone());
  EXPECT_EQ(c->GetRecurrence(), "FREQ=WEEKLY");
  EXPECT_EQ(c->GetiCalendarUid(), "ical");
  EXPECT_EQ(c->GetUniqueMeetingId(), "u8");
  // Compares pointers: the clone holds the same attendee list and the same conference call, not
  // copies of them.
  EXPECT_EQ(c->GetAttendees(), m->GetAttendees());
  EXPECT_EQ(c->GetConfCall(), m->GetConfCall());

  // Cloning the call directly gives a new call object, yet its provider list is still the shared
  // one.
  const IQ3XConfCallInfosPtr call = As<IQ3XConfCallInfos>(As<IQ3XCloneable>(m->GetConfCall())->Clone());
  EXPECT_NE(call, m->GetConfCall());
  EXPECT_EQ(call->GetSipProviders(), m->GetConfCall()->GetSipProviders());
  EXPECT_TRUE(call->GetStarted());

  // Editing infos cannot take the copy of full infos.
  const Ptr<TQ3XMeetingEditingInfos> editing = Make<TQ3XMeetingEditingInfos>();
  EXPECT_THROW(m->AssignTo(*editing), EInvalidCast);
}

TEST(MeetingEditingInfos, GoldenRequestOfCreateMeeting) {
  // Dates are written in UTC, so the local zone is pinned to UTC; on another zone 08:00 would come
  // out as a different hour and the comparison would fail.
  test::TTimeZoneGuard tz("UTC0");
  MeetingEditingInfos r;
  r.call.Set(false);
  r.creatorEmail.Set("boss@x.org");
  r.duration.Set(30);
  r.options.Set({MeetingOption::PIN_CODE, MeetingOption::PSTN});
  r.organizersEmails.Set({"boss@x.org"});
  r.startDate.Set(EncodeDateTime(2026, 6, 1, 8, 0, 0, 0));
  r.state.Set(MeetingState::SCHEDULED);
  r.subject.Set("Plan & go");
  r.type.Set(MeetingType::SECURED);
  r.attendeesEmails.Set({"a@x", "b@x"});
  // Setting a field to empty text differs from leaving it unset: this one is written as an empty
  // element, while iCalendarUid, never set, is not written.
  r.recurrence.Set("");
  soap::TQ3XHTTPRIO rio;
  const std::string request = rio.BuildRequest(
      soap_ns::KMeetingService, "createMeeting",
      [&](soap::TQ3XSoapWriter& w) { soap::WriteQualifiedRecord(w, "arg0", soap_ns::KData, r); });
  // The record is matched as a single string, so element order, array item names and the escaping
  // of "&" all count. The namespace prefix sits on arg0 alone; its children carry none.
  const std::string expected =
      "<d:arg0 "
      "xmlns:d=\"http://data.ws.meet.vexlo.net/\"><call>false</call><creatorEmail>boss@x.org</creatorEmail>"
      "<duration>30</duration><options><MeetingOption>PIN_CODE</MeetingOption><MeetingOption>PSTN</"
      "MeetingOption>"
      "</options><organizersEmails><string>boss@x.org</string></organizersEmails>"
      "<startDate>2026-06-01T08:00:00.000Z</startDate><state>SCHEDULED</state><subject>Plan &amp; "
      "go</subject>"
      "<type>SECURED</type><attendeesEmails><string>a@x</string><string>b@x</string></attendeesEmails>"
      "<recurrence></recurrence></d:arg0>";
  // Searches within the request, so the envelope around the record is free to vary, as is the
  // prefix before createMeeting.
  EXPECT_NE(request.find(expected), std::string::npos) << request;
  EXPECT_NE(request.find(":createMeeting"), std::string::npos) << request;

  // Read back as the server would see it.
  const soap::TSoapNode envelope = soap::ParseXml(request);
  const soap::TSoapNode* body = envelope.Child("Body");
  // Stops the test here, since the next line dereferences body and takes its first child.
  ASSERT_TRUE(body && !body->Children.empty());
  const soap::TSoapNode* arg = body->Children[0].Child("arg0");
  ASSERT_TRUE(arg);
  // The parser has to resolve the prefix "d" to its namespace address for this to match.
  EXPECT_EQ(arg->Ns, soap_ns::KData);
  const MeetingEditingInfos back = soap::ReadRecord<MeetingEditingInfos>(*arg);
  EXPECT_EQ(back.attendeesEmails.Get(), (std::vector<std::string>{"a@x", "b@x"}));
  EXPECT_EQ(back.type.Get(), MeetingType::SECURED);
  // The difference between present but empty and absent must survive the round trip.
  EXPECT_TRUE(back.recurrence.Specified());
  EXPECT_FALSE(back.iCalendarUid.Specified());
}

}  // namespace q3x::meeting_editing_infos_test
