#include "WebServices/impl/RESTMeetingAttendeeImpl.h"

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"

namespace q3x {

namespace meeting_attendee_detail {

// A new list holding the same items.
Ptr<IQ3XInterfaceList> CopyList(const Ptr<IQ3XInterfaceList>& AList) {
  const Ptr<IQ3XInterfaceList> copy = NewRESTInterfaceList();
  const int32_t n = AList ? AList->GetCount() : 0;
  for (int32_t i = 0; i < n; ++i) copy->Add(AList->Get(i));
  return copy;
}

bool HasUserKey(const Ptr<IQ3XInterfaceList>& AList, const std::string& AUserKey) {
  const int32_t n = AList ? AList->GetCount() : 0;
  for (int32_t i = 0; i < n; ++i) {
    Ptr<IQ3XMeetingUser> user;
    if (Supports<IQ3XMeetingUser>(AList->Get(i), user) && SameTextAscii(user->GetUserKey(), AUserKey))
      return true;
  }
  return false;
}

}  // namespace meeting_attendee_detail

Ptr<IQ3XStrStrValue> TQ3XJSonStrStrValue::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TQ3XJSonStrStrValue, IQ3XStrStrValue>(AJSON);
}
IInterfacePtr TQ3XJSonStrStrValue::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

Ptr<IQ3XUserTokenResult> TQ3XJSonUserTokenResult::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TQ3XJSonUserTokenResult, IQ3XUserTokenResult>(AJSON);
}
IInterfacePtr TQ3XJSonUserTokenResult::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

TJson TQ3XJSonMeetingAttendeeInfosResult::TCreatorConv::ToJSON(const Ptr<rest_users::IUser>& AValue) {
  return TInterfaceConv<rest_users::IUser, rest_users::TUser>::ToJSON(AValue);
}

Ptr<rest_users::IUser> TQ3XJSonMeetingAttendeeInfosResult::TCreatorConv::FromJSON(const TJson& AJson) {
  if (AJson.is_null()) return nullptr;
  if (!AJson.is_object()) json_detail::RaiseWrongKind("creator", "object");
  return TInterfaceConv<rest_users::IUser, rest_users::TUser>::FromJSON(AJson);
}

IQ3XMeetingAttendeeInfosPtr TQ3XJSonMeetingAttendeeInfosResult::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TQ3XJSonMeetingAttendeeInfosResult, IQ3XMeetingAttendeeInfos>(AJSON);
}
IInterfacePtr TQ3XJSonMeetingAttendeeInfosResult::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

int64_t TQ3XJSonMeetingAttendeeInfosResult::GetMeetingShortID() {
  if (!F_UID.empty()) return FMeetingShortID;
  int64_t id = 0;
  if (!JsonTextToInt64(FUID, id)) return 0;
  return id;
}

Ptr<IQ3XInterfaceList> TQ3XJSonMeetingAttendeeInfosResult::GetAttendees() {
  return meeting_attendee_detail::CopyList(FAttendees);
}
void TQ3XJSonMeetingAttendeeInfosResult::SetAttendees(const Ptr<IQ3XInterfaceList>& AValue) {
  FAttendees = meeting_attendee_detail::CopyList(AValue);
}
Ptr<IQ3XInterfaceList> TQ3XJSonMeetingAttendeeInfosResult::GetWaitingList() {
  return meeting_attendee_detail::CopyList(FWaitinglist);
}
void TQ3XJSonMeetingAttendeeInfosResult::SetWaitingList(const Ptr<IQ3XInterfaceList>& AValue) {
  FWaitinglist = meeting_attendee_detail::CopyList(AValue);
}

std::vector<std::string> TQ3XJSonMeetingAttendeeInfosResult::GetOrganizerUserKeys() {
  std::vector<std::string> keys;
  const int32_t n = FAttendees->GetCount();
  for (int32_t i = 0; i < n; ++i) {
    Ptr<IQ3XMeetingUser> user;
    if (Supports<IQ3XMeetingUser>(FAttendees->Get(i), user) && user->GetIsOrganizer())
      keys.push_back(user->GetUserKey());
  }
  return keys;
}

bool TQ3XJSonMeetingAttendeeInfosResult::IsAttendee(const std::string& AUserKey) {
  return meeting_attendee_detail::HasUserKey(FAttendees, AUserKey);
}

bool TQ3XJSonMeetingAttendeeInfosResult::IsInWaitingList(const std::string& AUserKey) {
  return meeting_attendee_detail::HasUserKey(FWaitinglist, AUserKey);
}

IQ3XDictionaryPtr<std::string, std::string> TQ3XJSonUserFeatures::NewFeatures() const {
  const IQ3XDictionaryPtr<std::string, std::string> features = NewUStrUStrMap();
  const int32_t n = FFeatures ? FFeatures->GetCount() : 0;
  for (int32_t i = 0; i < n; ++i) {
    Ptr<IQ3XStrStrValue> pair;
    // The server sends each key once; should one come twice, its last
    // value holds.
    if (Supports<IQ3XStrStrValue>(FFeatures->Get(i), pair))
      features->AddOrSetValue(pair->GetKey(), pair->GetValue());
  }
  return features;
}

Ptr<IQ3XUserMeResult> TQ3XJSonUserMeResult::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TQ3XJSonUserMeResult, IQ3XUserMeResult>(AJSON);
}
IInterfacePtr TQ3XJSonUserMeResult::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

Ptr<IQ3XUserMeFeaturesResult> TQ3XJSonUserMeFeaturesResult::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TQ3XJSonUserMeFeaturesResult, IQ3XUserMeFeaturesResult>(AJSON);
}
IInterfacePtr TQ3XJSonUserMeFeaturesResult::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

Ptr<IQ3XMeetingUIDResult> TQ3XJSonMeetingUIDResult::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TQ3XJSonMeetingUIDResult, IQ3XMeetingUIDResult>(AJSON);
}
IInterfacePtr TQ3XJSonMeetingUIDResult::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

Ptr<IQ3XExtendedMeetingUIDResult> TQ3XJSonExtendedMeetingUIDResult::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TQ3XJSonExtendedMeetingUIDResult, IQ3XExtendedMeetingUIDResult>(AJSON);
}
IInterfacePtr TQ3XJSonExtendedMeetingUIDResult::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

MeetingState TQ3XJSonExtendedMeetingUIDResult::GetState() {
  return TEnumConv<MeetingState>::FromJSON(TJson(FState)).Value;
}

Ptr<IQ3XAnonymousJoinMeetingResult> TQ3XJSonAnonymousJoinMeetingResult::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TQ3XJSonAnonymousJoinMeetingResult, IQ3XAnonymousJoinMeetingResult>(AJSON);
}
IInterfacePtr TQ3XJSonAnonymousJoinMeetingResult::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

Ptr<IQ3XWaitingListResult> TQ3XJSonWaitingListResult::Deserialize(std::string_view AJSON) {
  // Parsed as one JSON value first, so that the text can only ever be the
  // value of "items".
  const TQ3XJsonDocument doc(AJSON);
  TJson wrapped = TJson::object();
  wrapped["items"] = doc.Root();
  const Ptr<TQ3XJSonWaitingListResult> result = Make<TQ3XJSonWaitingListResult>();
  JsonRead(wrapped, *result);
  return Ptr<IQ3XWaitingListResult>(result);
}
IInterfacePtr TQ3XJSonWaitingListResult::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }
Ptr<IQ3XInterfaceList> TQ3XJSonWaitingListResult::GetItems() {
  return meeting_attendee_detail::CopyList(FItems);
}

Ptr<IQ3XMyStatusResult> TQ3XJSonMyStatusResult::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TQ3XJSonMyStatusResult, IQ3XMyStatusResult>(AJSON);
}
IInterfacePtr TQ3XJSonMyStatusResult::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

Ptr<IQ3XWaitingRequestStatusResult> TQ3XJSonWaitingRequestStatusResult::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TQ3XJSonWaitingRequestStatusResult, IQ3XWaitingRequestStatusResult>(AJSON);
}
IInterfacePtr TQ3XJSonWaitingRequestStatusResult::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

}  // namespace q3x
