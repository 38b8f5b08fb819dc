/*
 * Checks the base and listing infos of a meeting, the history and page records, and the conversion
 * from SOAP answers. Listing builds a valid meeting, and table tests change one aspect of it to
 * see what Validate and Equals react to. Clone and AssignTo are tested for the values they carry
 * and the target classes they accept. The SOAP tests pin the local time zone first, because dates
 * travel as UTC but are held in local time.
 */
#include <gtest/gtest.h>

#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XTimeZoneGuard.h"
#include "WebServices/Q3XMeetingSoapTypes.h"

namespace q3x::meeting_infos_test {

// A listing that validates.
Ptr<TQ3XMeetingListingInfosImpl> Listing() {
  // Started is not set, so no server address is needed for this to validate. The two organizers
  // are there for the order test of Equals.
  Ptr<TQ3XMeetingListingInfosImpl> m = Make<TQ3XMeetingListingInfosImpl>();
  m->SetCreatorEmail("boss@x.org");
  m->SetMeetingId(42);
  m->SetSubject("Review");
  m->SetUniqueMeetingId("u-42");
  m->SetDuration(30);
  m->SetStartDate(EncodeDateTime(2026, 6, 1, 10, 0, 0, 0));
  m->SetOrganizersEmails({"a@x.org", "b@x.org"});
  return m;
}

template <class I>
Ptr<I> CloneAs(const Ptr<IQ3XCloneable>& AObject) {
  return As<I>(AObject->Clone());
}

TEST(MeetingBaseInfos, CreatorEmailIsTrimmedWithAToZLowered) {
  const Ptr<TQ3XMeetingBaseInfos> m = Make<TQ3XMeetingBaseInfos>();
  m->SetCreatorEmail(" Jo.\xC3\x89TIENNE@X.ORG\t");
  // The bytes C3 89 are a capital É in UTF-8. They stay as they are because only A to Z are
  // lowered, while the outer space and tab are removed.
  EXPECT_EQ(m->GetCreatorEmail(), "jo.\xC3\x89tienne@x.org");
}

TEST(MeetingBaseInfos, NewObjectsHaveTheirStartValues) {
  const Ptr<TQ3XMeetingListingInfosImpl> m = Make<TQ3XMeetingListingInfosImpl>();
  // These start values matter when reading SOAP: an answer that leaves out the e-mail flag gives
  // false, not this true.
  EXPECT_TRUE(m->GetMustSendEmails());
  EXPECT_FALSE(m->GetStrictDuration());
  EXPECT_EQ(m->GetState(), MeetingState::SCHEDULED);
  EXPECT_EQ(m->GetMeetingMode(), MeetingMode::MEETING);
  EXPECT_EQ(m->GetMeetingType(), MeetingType::OPENED);
  // A new object has neither creator nor subject, so it must not pass as a usable meeting.
  EXPECT_FALSE(Make<TQ3XMeetingBaseInfos>()->Validate());
  EXPECT_FALSE(m->Validate());
}

TEST(MeetingListingInfos, Validation) {
  const struct {
    const char* Name;
    std::function<void(TQ3XMeetingListingInfosImpl&)> Change;
    // The last three rows belong together: a blank server address is refused once the meeting has
    // started, and accepted before that. Ids must be above 0, so both 0 and -3 fail.
    bool Valid;
  } cases[] = {
      {"complete", [](auto&) {}, true},
      {"blank creator", [](auto& m) { m.SetCreatorEmail(" \t"); }, false},
      {"negative duration", [](auto& m) { m.SetDuration(-1); }, false},
      {"start before zero", [](auto& m) { m.SetStartDate(TDateTime(-0.5)); }, false},
      {"meeting id 0", [](auto& m) { m.SetMeetingId(0); }, false},
      {"negative meeting id", [](auto& m) { m.SetMeetingId(-3); }, false},
      {"blank subject", [](auto& m) { m.SetSubject("  "); }, false},
      {"blank unique id", [](auto& m) { m.SetUniqueMeetingId(" "); }, false},
      {"started, blank server", [](auto& m) { m.SetStarted(true), m.SetServerAddress("  "); }, false},
      {"started, server", [](auto& m) { m.SetStarted(true), m.SetServerAddress("ms.x.org"); }, true},
      {"not started, blank server", [](auto& m) { m.SetServerAddress(" "); }, true},
  };
  for (const auto& c : cases) {
    // A fresh valid listing for each case keeps one bad value from spoiling the next.
    const Ptr<TQ3XMeetingListingInfosImpl> m = Listing();
    c.Change(*m);
    EXPECT_EQ(m->Validate(), c.Valid) << c.Name;
  }
}

TEST(MeetingBaseInfos, EqualsComparesTheMeetingsOwnValues) {
  const struct {
    const char* Name;
    std::function<void(TQ3XMeetingListingInfosImpl&)> Change;
    // True marks fields that Equals ignores: time zone, options, allow flags and the listing's own
    // fields. Dates are compared more finely than to the millisecond: 1e-9 of a day is about 0.09
    // ms and already makes two meetings differ.
    bool Equal;
  } cases[] = {
      {"time zone", [](auto& m) { m.SetTimeZone("Europe/Paris"); }, true},
      {"options", [](auto& m) { m.SetMeetingOptions({MeetingOption::PSTN}); }, true},
      {"allow flags",
       [](auto& m) {
         // The four flags are switched on together; the meetings must still be equal.
         m.SetAllowPINCode(true), m.SetAllowWebRTC(true), m.SetAllowPhone(true), m.SetAllowMeetingRoom(true);
       },
       true},
      {"listing fields", [](auto& m) { m.SetServerAddress("s"), m.SetUniqueMeetingId("other"); }, true},
      {"organizer order",
       [](auto& m) {
         // The same two addresses in reverse order, so organizers are compared as a sequence, not
         // as a set.
         m.SetOrganizersEmails({"b@x.org", "a@x.org"});
       },
       false},
      {"no organizers", [](auto& m) { m.SetOrganizersEmails({}); }, false},
      {"subject case", [](auto& m) { m.SetSubject("review"); }, false},
      {"start date", [](auto& m) { m.SetStartDate(TDateTime(m.GetStartDate() + 1e-9)); }, false},
      {"state", [](auto& m) { m.SetState(MeetingState::STOPPED); }, false},
      {"type", [](auto& m) { m.SetMeetingType(MeetingType::SECURED); }, false},
  };
  for (const auto& c : cases) {
    // Two separate objects with equal values, of which only b is changed; equality can't come from
    // identity.
    const Ptr<TQ3XMeetingListingInfosImpl> a = Listing(), b = Listing();
    c.Change(*b);
    EXPECT_EQ(a->Equals(b), c.Equal) << c.Name;
  }
  // Comparing with null answers false instead of throwing.
  EXPECT_FALSE(Listing()->Equals(nullptr));
  const Ptr<TQ3XMeetingBaseInfos> none1 = Make<TQ3XMeetingBaseInfos>(), none2 = Make<TQ3XMeetingBaseInfos>();
  // Two untouched objects are equal even though neither validates.
  EXPECT_TRUE(none1->Equals(none2));
}

TEST(MeetingListingInfos, CloneEqualsItsSourceAndKeepsTimeZoneAndAllowFlags) {
  const Ptr<TQ3XMeetingListingInfosImpl> m = Listing();
  m->SetServerAddress("ms.x.org");
  m->SetServerRelayAddress("relay.x.org");
  m->SetPresenterName("Ann");
  m->SetRemainingTime(99);
  m->SetTimeZone("Europe/Paris");
  m->SetAllowPhone(true);
  m->SetAllowMeetingRoom(true);
  m->SetMeetingOptions({MeetingOption::PIN_CODE, MeetingOption::SIP_H323});
  const IQ3XMeetingListingInfosPtr c = CloneAs<IQ3XMeetingListingInfos>(m);
  // The cast brings both sides to the same interface pointer type, so the comparison shows that
  // the clone is another object.
  EXPECT_NE(c.get(), static_cast<IQ3XMeetingListingInfos*>(m.get()));
  // Equals skips the server, presenter, time zone and flag fields, hence the separate checks that
  // follow.
  EXPECT_TRUE(c->Equals(m));
  EXPECT_EQ(c->GetServerAddress(), "ms.x.org");
  EXPECT_EQ(c->GetServerRelayAddress(), "relay.x.org");
  EXPECT_EQ(c->GetPresenterName(), "Ann");
  EXPECT_EQ(c->GetRemainingTime(), 99);
  EXPECT_EQ(c->GetUniqueMeetingId(), "u-42");
  EXPECT_EQ(c->GetTimeZone(), "Europe/Paris");
  EXPECT_TRUE(c->GetAllowPhone());
  EXPECT_TRUE(c->GetAllowMeetingRoom());
  // The options contain PIN_CODE, yet this flag was never set: options and allow flags are
  // separate, and setting one doesn't change the other.
  EXPECT_FALSE(c->GetAllowPINCode());
  EXPECT_EQ(c->GetMeetingOptions().size(), 2u);
}

TEST(MeetingBaseInfos, AssignToAnotherClassRaises) {
  const Ptr<TQ3XMeetingListingInfosImpl> listing = Listing();
  const Ptr<TQ3XMeetingBaseInfos> base = Make<TQ3XMeetingBaseInfos>();
  // The target must be of the source's class or derived from it; a plain base object can't receive
  // a listing.
  EXPECT_THROW(listing->AssignTo(*base), EInvalidCast);
  base->SetSubject("s");
  base->AssignTo(*listing);  // into a derived class: the base fields
  EXPECT_EQ(listing->GetSubject(), "s");
  // Assigning from a base object leaves the fields that the listing adds as they were.
  EXPECT_EQ(listing->GetUniqueMeetingId(), "u-42");
}

TEST(MeetingBaseInfos, TextForm) {
  const Ptr<TQ3XMeetingListingInfosImpl> m = Listing();
  // With a start other than midnight the time is printed too, down to the seconds.
  EXPECT_EQ(m->ToString(),
            "Subject=Review MeetingId=42 CreatorEmail=boss@x.org Start=2026-06-01 10:00:00 Duration=30");
}

TEST(MeetingHistoryAndPages, ClonesCopyValuesAndShareThePageItems) {
  const Ptr<TQ3XMeetingHistoryInfosImpl> h = Make<TQ3XMeetingHistoryInfosImpl>();
  h->SetCreatorEmail(" Ann@X ");
  h->SetCountAttachments(3);
  h->SetUniqueId("u");
  h->SetStartDateTime(TDateTime(46000.5));
  const IQ3XMeetingHistoryInfosPtr hc = CloneAs<IQ3XMeetingHistoryInfos>(h);
  // History infos keep the address exactly as given, unlike the meeting infos, which trim and
  // lower it.
  EXPECT_EQ(hc->GetCreatorEmail(), " Ann@X ");
  EXPECT_EQ(hc->GetcountAttachments(), 3);
  EXPECT_EQ(hc->GetUniqueId(), "u");
  // 46000.5 has an exact binary form, so comparing for strict equality is fine here.
  EXPECT_EQ(hc->GetStartDateTime().Value, 46000.5);

  const Ptr<TQ3XPaginedList> page = Make<TQ3XPaginedList>();
  page->SetFirstIndex(20);
  page->SetCount(7);
  // A new page already owns an item list; the test stops here if it doesn't, because the list is
  // used below.
  ASSERT_TRUE(page->GetItems());
  const IQ3XPaginedListPtr pc = CloneAs<IQ3XPaginedList>(page);
  EXPECT_EQ(pc->GetFirstIndex(), 20);
  EXPECT_EQ(pc->GetCount(), 7);
  pc->GetItems()->Add(IInterfacePtr(hc));
  // The item was added through the clone, so both pages hold one list. The page's own count, 7, is
  // a stored value and is not taken from that list.
  EXPECT_EQ(page->GetItems()->GetCount(), 1);
}

TEST(MeetingSoapTypes, ListingAnswerForThePinCodeServiceKeepsTimeZoneAndOptions) {
  // Central European rules: one hour ahead of UTC in winter, two from the last Sunday of March to
  // the last Sunday of October.
  test::TTimeZoneGuard tz("CET-1CEST,M3.5.0,M10.5.0/3");
  const MeetingListingInfos soap = soap::ReadRecord<MeetingListingInfos>(soap::ParseXml(
      "<return xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><call>false</call>"
      "<creatorEmail> "
      "Boss@X.ORG</creatorEmail><duration>45</duration><meetingId>7</meetingId><mode>FUSION</mode>"
      "<options><MeetingOption>PIN_CODE</MeetingOption><MeetingOption>WEB_RTC</MeetingOption></options>"
      "<organizersEmails><string>a@x</string><string>b@x</string></organizersEmails>"
      "<startDate>2026-06-01T08:00:00.250Z</startDate><started>true</started><state>STARTED</state>"
      "<subject xsi:nil=\"true\"/><timeZone>Europe/Paris</timeZone><type>SECURED</type>"
      "<remainingTime>5000000000</remainingTime><serverAddress>ms.x</serverAddress><serverRelay>r.x</"
      "serverRelay>"
      "<uniqueId>u7</uniqueId></return>"));
  const IQ3XMeetingListingInfosPtr m = TQ3XMeetingListingInfosImpl::ListingInfosFromSOAP(soap);
  EXPECT_EQ(m->GetTimeZone(), "Europe/Paris");
  EXPECT_EQ(m->GetMeetingOptions(), (ArrayOfMeetingOption{MeetingOption::PIN_CODE, MeetingOption::WEB_RTC}));
  EXPECT_EQ(m->GetOrganizersEmails(), (std::vector<std::string>{"a@x", "b@x"}));
  EXPECT_EQ(m->GetCreatorEmail(), "boss@x.org");
  // 08:00:00.250 UTC in June is 10:00:00.250 local. Both sides are turned into milliseconds so
  // that rounding in the fractional day value can't fail the test.
  EXPECT_EQ(DateTimeToMSecs(m->GetStartDate()), DateTimeToMSecs(EncodeDateTime(2026, 6, 1, 10, 0, 0, 250)));
  EXPECT_EQ(m->GetMeetingMode(), MeetingMode::FUSION);
  EXPECT_EQ(m->GetMeetingType(), MeetingType::SECURED);
  EXPECT_EQ(m->GetState(), MeetingState::STARTED);
  EXPECT_TRUE(m->GetMustSendEmails() == false);  // absent: false, not the start value
  // Larger than 32 bits can hold, so a narrower type on the way would lose the value.
  EXPECT_EQ(m->GetRemainingTime(), 5000000000);
  EXPECT_EQ(m->GetServerRelayAddress(), "r.x");
  EXPECT_EQ(m->GetUniqueMeetingId(), "u7");
  EXPECT_FALSE(m->Validate());  // no subject: given back all the same
}

TEST(SoapDateTimes, WriteAsUtcAndReadBackToTheLocalClock) {
  test::TTimeZoneGuard tz("CET-1CEST,M3.5.0,M10.5.0/3");
  MeetingBaseInfos r;
  r.startDate.Set(EncodeDateTime(2026, 6, 1, 10, 0, 0, 0));
  std::string out;
  soap::TQ3XSoapWriter w(out);
  soap::WriteValue(w, "arg0", r);
  // 10:00 local summer time goes out as 08:00 UTC, and startDate is the sole element because no
  // other field was set.
  EXPECT_EQ(out, "<arg0><startDate>2026-06-01T08:00:00.000Z</startDate></arg0>");
  const struct {
    const char* Text;
    // The expected local time. For example, 03:30 at -05:30 is 09:00 UTC, which is 11:00 in June;
    // 12:00 UTC in January is 13:00. Text without a zone is taken as local already, and its
    // fraction .5 means 500 ms.
    TDateTime Local;
  } cases[] = {
      {"2026-01-15T12:00:00Z", EncodeDateTime(2026, 1, 15, 13, 0, 0, 0)},
      {"2026-06-01T10:00:00+02:00", EncodeDateTime(2026, 6, 1, 10, 0, 0, 0)},
      {"2026-06-01T03:30:00-05:30", EncodeDateTime(2026, 6, 1, 11, 0, 0, 0)},
      {"2026-06-01T10:00:00.5", EncodeDateTime(2026, 6, 1, 10, 0, 0, 500)},
  };
  for (const auto& c : cases) {
    TDateTime v;
    soap::ReadScalar(soap::ParseXml(std::string("<d>") + c.Text + "</d>"), v);
    EXPECT_EQ(DateTimeToMSecs(v), DateTimeToMSecs(c.Local)) << c.Text;
  }
  // Bad text must throw, not give a default date: empty, date without time, month 13, an offset of
  // one digit, and a stray character after the zone.
  for (const char* bad :
       {"", "2026-06-01", "2026-13-01T00:00:00Z", "2026-06-01T10:00:00+2", "2026-06-01T10:00:00Zx"}) {
    TDateTime v;
    EXPECT_THROW(soap::ReadScalar(soap::ParseXml(std::string("<d>") + bad + "</d>"), v), Exception) << bad;
  }
}

}  // namespace q3x::meeting_infos_test
