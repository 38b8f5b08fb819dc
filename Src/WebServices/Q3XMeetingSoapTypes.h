// The records of the meeting service as they travel: elements in table
// order, the base record's first; sequences inside one element with named
// items.
#pragma once

#include <string>
#include <vector>

#include "WebServices/Q3XMeetingInfos.h"
#include "WebServices/Q3XUserSoapTypes.h"

namespace q3x {

// Describes the SOAP form of meetings as plain data, each record pairing its members with a static
// Fields table that gives an element name and a member pointer for each. Code that walks the table
// can read or write a record without knowing its type, so a member left out of the table stays
// unseen by it. A derived record joins its base's table with its own entries. Single meetings,
// conference calls with their providers, and pages of history are built this way, with smaller
// records nested in larger ones.
struct MeetingBaseInfos {
  soap::TOpt<bool> call;
  soap::TOpt<bool> audioOnly;
  soap::TOpt<std::string> creatorEmail;
  soap::TOpt<int32_t> duration;
  soap::TOpt<int64_t> meetingId;
  soap::TOpt<MeetingMode> mode;
  soap::TOpt<bool> mustSendEmails;
  soap::TOpt<ArrayOfMeetingOption> options;
  soap::TOpt<std::vector<std::string>> organizersEmails;
  soap::TOpt<TDateTime> startDate;
  soap::TOpt<bool> started;
  soap::TOpt<MeetingState> state;
  soap::TOpt<bool> strictDuration;
  soap::TOpt<std::string> subject;
  soap::TOpt<std::string> timeZone;
  soap::TOpt<MeetingType> type;
  // The order here is the order of the elements, so do not sort it: call and audioOnly stand ahead
  // of a list that is otherwise alphabetical. The table must stay below the members, because its
  // initializer can only name members already declared. The last argument of a sequence entry
  // names its items, so each option sits in a "MeetingOption" element inside "options".
  static constexpr auto Fields = std::make_tuple(
      soap::Field("call", &MeetingBaseInfos::call), soap::Field("audioOnly", &MeetingBaseInfos::audioOnly),
      soap::Field("creatorEmail", &MeetingBaseInfos::creatorEmail),
      soap::Field("duration", &MeetingBaseInfos::duration),
      soap::Field("meetingId", &MeetingBaseInfos::meetingId), soap::Field("mode", &MeetingBaseInfos::mode),
      soap::Field("mustSendEmails", &MeetingBaseInfos::mustSendEmails),
      soap::Field("options", &MeetingBaseInfos::options, false, "MeetingOption"),
      soap::Field("organizersEmails", &MeetingBaseInfos::organizersEmails, false, "string"),
      soap::Field("startDate", &MeetingBaseInfos::startDate),
      soap::Field("started", &MeetingBaseInfos::started), soap::Field("state", &MeetingBaseInfos::state),
      soap::Field("strictDuration", &MeetingBaseInfos::strictDuration),
      soap::Field("subject", &MeetingBaseInfos::subject),
      soap::Field("timeZone", &MeetingBaseInfos::timeZone), soap::Field("type", &MeetingBaseInfos::type));
};

// Extends the base record for meetings that are created or changed; the full record builds on it
// in turn.
struct MeetingEditingInfos : MeetingBaseInfos {
  // Carries addresses only, whereas IQ3XMeetingEditingInfos holds attendees as user objects, so
  // names and other details have no place in this record.
  soap::TOpt<std::vector<std::string>> attendeesEmails;
  soap::TOpt<std::string> iCalendarUid;
  soap::TOpt<std::string> recurrence;
  // IQ3XMeetingEditingInfos has no accessor for this value, so it cannot be taken from or kept in
  // that interface.
  soap::TOpt<std::string> serverFQDN;
  // This table hides the base's table of the same name, so the base entries must be joined in or
  // they would be lost. The 16 base entries come first and the four new ones take places 17 to 20.
  static constexpr auto Fields = std::tuple_cat(
      MeetingBaseInfos::Fields,
      std::make_tuple(soap::Field("attendeesEmails", &MeetingEditingInfos::attendeesEmails, false, "string"),
                      soap::Field("iCalendarUid", &MeetingEditingInfos::iCalendarUid),
                      soap::Field("recurrence", &MeetingEditingInfos::recurrence),
                      soap::Field("serverFQDN", &MeetingEditingInfos::serverFQDN)));
};

// A sibling of the editing record: both add four elements to the base, but neither contains the
// other's.
struct MeetingListingInfos : MeetingBaseInfos {
  soap::TOpt<int64_t> remainingTime;
  soap::TOpt<std::string> serverAddress;
  // Matches ServerRelayAddress in the listing interface; the element name is the shorter one and
  // must stay as the service spells it.
  soap::TOpt<std::string> serverRelay;
  soap::TOpt<std::string> uniqueId;
  static constexpr auto Fields =
      std::tuple_cat(MeetingBaseInfos::Fields,
                     std::make_tuple(soap::Field("remainingTime", &MeetingListingInfos::remainingTime),
                                     soap::Field("serverAddress", &MeetingListingInfos::serverAddress),
                                     soap::Field("serverRelay", &MeetingListingInfos::serverRelay),
                                     soap::Field("uniqueId", &MeetingListingInfos::uniqueId)));
};

// Stands above ConfCallInfos because that record keeps a sequence of these and its table names
// them.
struct SipProviderInfos {
  soap::TOpt<std::string> callNumber;
  soap::TOpt<std::string> countryCode;
  soap::TOpt<std::string> name;
  soap::TOpt<std::string> price;
  soap::TOpt<int64_t> sipProviderId;
  static constexpr auto Fields = std::make_tuple(
      soap::Field("callNumber", &SipProviderInfos::callNumber),
      soap::Field("countryCode", &SipProviderInfos::countryCode),
      soap::Field("name", &SipProviderInfos::name), soap::Field("price", &SipProviderInfos::price),
      soap::Field("sipProviderId", &SipProviderInfos::sipProviderId));
};

struct ConfCallInfos {
  soap::TOpt<int32_t> accessCode;
  soap::TOpt<int64_t> confCallId;
  // A sequence of whole records: each provider is one "SipProviderInfos" item inside the
  // "sipProviders" element, with its own table giving the elements within.
  soap::TOpt<std::vector<SipProviderInfos>> sipProviders;
  soap::TOpt<bool> started;
  static constexpr auto Fields =
      std::make_tuple(soap::Field("accessCode", &ConfCallInfos::accessCode),
                      soap::Field("confCallId", &ConfCallInfos::confCallId),
                      soap::Field("sipProviders", &ConfCallInfos::sipProviders, false, "SipProviderInfos"),
                      soap::Field("started", &ConfCallInfos::started));
};

// Inherits attendeesEmails from the editing record and adds attendees, so people can appear both
// as bare addresses and as full user records.
struct MeetingFullInfos : MeetingEditingInfos {
  soap::TOpt<std::vector<TMeetingUserInfos>> attendees;
  soap::TOpt<ConfCallInfos> confCall;
  soap::TOpt<std::string> uniqueId;
  // Joins the editing table, which already includes the base: 20 inherited entries, then these
  // three as 21 to 23. Adding the base table again would list its elements twice. The item name is
  // "MeetingUserInfos", without the T of the C++ type.
  static constexpr auto Fields = std::tuple_cat(
      MeetingEditingInfos::Fields,
      std::make_tuple(soap::Field("attendees", &MeetingFullInfos::attendees, false, "MeetingUserInfos"),
                      soap::Field("confCall", &MeetingFullInfos::confCall),
                      soap::Field("uniqueId", &MeetingFullInfos::uniqueId)));
};

struct MeetingHistoryInfos {
  // Wider than the 32-bit count in IQ3XMeetingHistoryInfos, so a copy in that direction needs a
  // narrowing conversion.
  soap::TOpt<int64_t> countAttachments;
  soap::TOpt<std::string> creatorEmail;
  soap::TOpt<int32_t> duration;
  soap::TOpt<int64_t> meetingId;
  soap::TOpt<std::string> uniqueId;
  soap::TOpt<TDateTime> startDateTime;
  soap::TOpt<std::string> subject;
  // Here uniqueId comes before startDateTime, which breaks the alphabetical run; keep it there,
  // since the table sets the element order.
  static constexpr auto Fields =
      std::make_tuple(soap::Field("countAttachments", &MeetingHistoryInfos::countAttachments),
                      soap::Field("creatorEmail", &MeetingHistoryInfos::creatorEmail),
                      soap::Field("duration", &MeetingHistoryInfos::duration),
                      soap::Field("meetingId", &MeetingHistoryInfos::meetingId),
                      soap::Field("uniqueId", &MeetingHistoryInfos::uniqueId),
                      soap::Field("startDateTime", &MeetingHistoryInfos::startDateTime),
                      soap::Field("subject", &MeetingHistoryInfos::subject));
};

// The wire form of a history page, with the same three parts as IQ3XPaginedList. The items are
// typed here, while that interface holds an untyped list.
struct MeetingsHistoryInfos {
  soap::TOpt<int32_t> count;
  soap::TOpt<int32_t> firstIndex;
  soap::TOpt<std::vector<MeetingHistoryInfos>> items;
  static constexpr auto Fields =
      std::make_tuple(soap::Field("count", &MeetingsHistoryInfos::count),
                      soap::Field("firstIndex", &MeetingsHistoryInfos::firstIndex),
                      soap::Field("items", &MeetingsHistoryInfos::items, false, "MeetingHistoryInfos"));
};

}  // namespace q3x
