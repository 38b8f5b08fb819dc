/*
 * Decodes, encodes, compares and interprets activities and their payloads. For an activity,
 * TActivitiesConv::Read fills the common fields first and then lets the type pick the payload
 * class; Write makes the same choice in the other direction. WithPayloadClass holds that mapping
 * for both, so they cannot disagree. The meeting payload works out its end date, display state and
 * callee names from the decoded fields at each call and stores none of the results.
 */
#include "WebServices/impl/RESTActivitiesImpl.h"

#include <algorithm>
#include <type_traits>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x::rest_activities {

namespace {

// The signed-in user's e-mail, lower-cased; empty without connect infos.
std::string ConnectedEmailLower(const Ptr<IQ3XConnectInfos>& AConnectInfos) {
  return AConnectInfos ? AsciiLowerCopy(AConnectInfos->GetEmail()) : std::string();
}

// Newest first on two dates: negative when ALeft is the later, 0 within one
// millisecond.
int32_t CompareNewestFirst(TDateTime ALeft, TDateTime ARight) {
  // Compares instead of subtracting, so a large difference cannot overflow the int32_t result:
  // 2000 against 1000 gives -1.
  const int64_t l = DateTimeToMSecs(ALeft);
  const int64_t r = DateTimeToMSecs(ARight);
  return l > r ? -1 : (l < r ? 1 : 0);
}

template <class T>
Ptr<IActivityData> ReadActivityData(const TJson& AData) {
  Ptr<T> data = Make<T>();
  JsonRead(AData, *data);
  return Ptr<IActivityData>(data);
}

template <class T>
TJson WriteActivityData(const Ptr<IActivityData>& AData) {
  // A missing payload, or one of another class than the type calls for, is written as null.
  const T* data = AData ? dynamic_cast<const T*>(AData.get()) : nullptr;
  return data ? JsonWrite(*data) : TJson(nullptr);
}

// Calls AFn with std::type_identity of the payload class of the type.
template <class F>
void WithPayloadClass(TActivityType AType, F&& AFn) {
  // A value outside these five calls nothing, so callers test IsListed() first. A new kind needs
  // its case here to have its payload read or written.
  switch (AType) {
    case TActivityType::MEETING:
      return AFn(std::type_identity<TMeetingActivityData>{});
    case TActivityType::CONTACT:
      return AFn(std::type_identity<TContactActivityData>{});
    case TActivityType::MESSAGE:
      return AFn(std::type_identity<TMessageActivityData>{});
    case TActivityType::RECORDING:
      return AFn(std::type_identity<TRecordingActivityData>{});
    case TActivityType::TRANSCRIPTION:
      return AFn(std::type_identity<TTranscriptionActivityData>{});
  }
}

}  // namespace

Ptr<IActivityUser> TActivityUser::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TActivityUser, IActivityUser>(AJSON);
}

TJson TActivityUsersConv::ToJSON(const TActivityUsers& AValue) {
  TJson out = TJson::array();
  // A null person becomes null in the array and, not being an object, is dropped when the array is
  // read back.
  for (const Ptr<IActivityUser>& user : AValue) out.push_back(TActivityUserConv::ToJSON(user));
  return out;
}

TActivityUsers TActivityUsersConv::FromJSON(const TJson& AJson) {
  TActivityUsers users;
  if (!AJson.is_array()) return users;
  for (const TJson& element : AJson)
    if (element.is_object()) users.push_back(TActivityUserConv::FromJSON(element));
  return users;
}

bool TMeetingActivityData::IsAudioOnly() {
  // The search is case-sensitive: "Demo (audio only)" counts, "Demo (Audio Only)" does not.
  return FAudioOnly || FSubject.find("(audio only)") != std::string::npos;
}

TDateTime TMeetingActivityData::GetEndDate() {
  // Zero means that no end date was given. The end is then computed from a duration in minutes: a
  // start at 10:00 and a duration of 30 add 1,800,000 ms and give 10:30.
  if (FEndDate.Value != 0) return FEndDate;
  return MSecsToDateTime(DateTimeToMSecs(FStartDate) + FDuration * 60000);
}

TMeetingActivityDisplayState TMeetingActivityData::GetDisplayState() {
  using D = TMeetingActivityDisplayState;
  // The order decides: end status, then cancellation reason, then running state. With status NONE,
  // reason DELETE_MEETING gives CANCELLED even while the state is STARTED; an unlisted status
  // gives SCHEDULED whatever the other fields say.
  if (!FStatus.IsListed()) return D::SCHEDULED;
  switch (FStatus.Value) {
    case TMeetingActivityEndStatus::REJECTED:
      return D::REJECTED;
    case TMeetingActivityEndStatus::MISSED:
      return D::MISSED;
    case TMeetingActivityEndStatus::SUCCESS:
      return D::STOPPED;
    case TMeetingActivityEndStatus::NONE:
      break;
  }
  if (!FReason.IsListed()) return D::SCHEDULED;
  switch (FReason.Value) {
    case TMeetingActivityCancellationReason::NONE:
      return IsStarted() ? D::STARTED : D::SCHEDULED;
    case TMeetingActivityCancellationReason::DELETE_MEETING:
      return D::CANCELLED;
    case TMeetingActivityCancellationReason::REMOVE_ATTENDEE:
      return D::UNSUBSCRIBED;
  }
  // Each case above has returned, so this answers for a value outside them.
  return D::SCHEDULED;
}

bool TMeetingActivityData::IsCreator(const Ptr<IQ3XConnectInfos>& AConnectInfos) {
  if (!FCreator || !AConnectInfos) return false;
  // Both addresses are lower-cased, so ASCII case makes no difference.
  return AsciiLowerCopy(FCreator->GetEmail()) == ConnectedEmailLower(AConnectInfos);
}

std::string TMeetingActivityData::GetCalleeNames(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                                 const std::vector<std::string>& AExcludedEmails) {
  // Without callees the text is empty, without even the dots, whatever the attendee count.
  if (FCallees.empty()) return {};
  const std::string me = ConnectedEmailLower(AConnectInfos);
  // The attendees still unnamed, in signed 64-bit so that a small count goes below zero instead of
  // wrapping. With 5 attendees and 1 excluded it starts at 3; naming Ann and Bob leaves 1, and the
  // result is "Ann ; Bob ...".
  int64_t remaining = int64_t(FAttendeesCount) - int64_t(AExcludedEmails.size()) - 1;
  std::string names;
  for (const Ptr<IActivityUser>& callee : FCallees) {
    if (!callee) continue;
    const std::string email = AsciiLowerCopy(callee->GetEmail());
    // Skipped callees do not lower the count, since the excluded addresses and one more were taken
    // off at the start. The excluded addresses are compared as given with a lower-cased one, so
    // they must be in lower case to match.
    if ((AConnectInfos && email == me) ||
        std::find(AExcludedEmails.begin(), AExcludedEmails.end(), email) != AExcludedEmails.end())
      continue;
    --remaining;
    if (!names.empty()) names += " ; ";
    names += callee->GetFullName();
  }
  if (remaining > 0) names += " ...";
  return names;
}

Ptr<IActivity> TActivity::Deserialize(std::string_view AJSON) {
  const TQ3XJsonDocument doc(AJSON);
  if (!doc.Root().is_object()) json_detail::RaiseNotObject();
  return Ptr<IActivity>(TActivitiesConv::Read(doc.Root()));
}

IInterfacePtr TActivity::Clone() {
  // The copy goes through JSON text and back, so it has a payload object of its own and carries
  // just what JsonFields and Write cover.
  const TQ3XJsonDocument doc(TActivitiesConv::Write(*this).dump());
  return Ptr<IQ3XCloneable>(TActivitiesConv::Read(doc.Root()));
}

int32_t TActivity::Compare(const IInterfacePtr& Left, const IInterfacePtr& Right) {
  const Ptr<IActivity> l = As<IActivity>(Left);
  const Ptr<IActivity> r = As<IActivity>(Right);
  // A null argument or an object that is not an activity raises an error instead of getting a
  // place in the order.
  if (!l || !r) RaiseIntfCastError();
  return CompareNewestFirst(l->GetCreationDatetime(), r->GetCreationDatetime());
}

void TActivity::SetRead(bool AValue) {
  if (AValue) {
    FReadDatetime = Now();
    return;
  }
  // Taken before the date is cleared, because IsRead() tests that date and would give false
  // afterwards.
  FPopupDisabled = IsRead();
  FReadDatetime = TDateTime(0);
}

void TActivity::SetReadDatetime(TDateTime AValue) {
  // Records the state before the change: dating an unread activity gives false, and dating it
  // again gives true.
  FPopupDisabled = IsRead();
  FReadDatetime = AValue;
}

TJson TActivitiesConv::Write(const TActivity& AActivity) {
  TJson out = JsonWrite(AActivity);
  // An unlisted type has no payload class, so Write adds no "data" for it.
  if (AActivity.FType.IsListed())
    WithPayloadClass(AActivity.FType.Value, [&](auto AClass) {
      out["data"] = WriteActivityData<typename decltype(AClass)::type>(AActivity.FData);
    });
  return out;
}

Ptr<TActivity> TActivitiesConv::Read(const TJson& AObject) {
  Ptr<TActivity> activity = Make<TActivity>();
  JsonRead(AObject, *activity);
  // The type has to be known by now, as it decides how "data" is decoded; an unlisted one leaves
  // the payload null.
  if (!activity->FType.IsListed()) return activity;
  const auto data = AObject.find("data");
  if (data == AObject.end()) json_detail::RaiseMissingKey("data");
  WithPayloadClass(activity->FType.Value, [&](auto AClass) {
    activity->FData = ReadActivityData<typename decltype(AClass)::type>(*data);
  });
  return activity;
}

TJson TActivitiesConv::ToJSON(const TActivities& AValue) {
  TJson out = TJson::array();
  for (const Ptr<IActivity>& item : AValue) {
    const TActivity* activity = item ? dynamic_cast<const TActivity*>(item.get()) : nullptr;
    // Unlike a null person, a null activity or one of another class is an error here: Write needs
    // the concrete fields.
    if (!activity) throw EInvalidCast("Invalid class typecast");
    out.push_back(Write(*activity));
  }
  return out;
}

TActivities TActivitiesConv::FromJSON(const TJson& AJson) {
  TActivities activities;
  if (!AJson.is_array()) return activities;
  activities.reserve(AJson.size());
  for (const TJson& element : AJson)
    if (element.is_object()) activities.push_back(Ptr<IActivity>(Read(element)));
  return activities;
}

Ptr<IActivityFeed> TActivityFeed::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TActivityFeed, IActivityFeed>(AJSON);
}
IInterfacePtr TActivityFeed::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

std::vector<std::string> TActivityTextsConv::FromJSON(const TJson& AJson) {
  std::vector<std::string> texts;
  if (AJson.is_null()) return texts;
  // Where the arrays of persons and activities read a wrong kind as none, this one fails.
  if (!AJson.is_array()) json_detail::RaiseWrongKind("entitiesUID", "array");
  texts.reserve(AJson.size());
  for (const TJson& element : AJson) {
    if (!element.is_string() && !element.is_null()) json_detail::RaiseWrongKind("entitiesUID", "string");
    // A null element becomes an empty text, so the others keep their positions: ["a", null] gives
    // "a" and "".
    texts.push_back(element.is_string() ? element.get<std::string>() : std::string());
  }
  return texts;
}

Ptr<IReadActivity> TReadActivity::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TReadActivity, IReadActivity>(AJSON);
}
IInterfacePtr TReadActivity::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

int32_t TReadActivity::Compare(const IInterfacePtr& Left, const IInterfacePtr& Right) {
  const Ptr<IReadActivity> l = As<IReadActivity>(Left);
  const Ptr<IReadActivity> r = As<IReadActivity>(Right);
  if (!l || !r) RaiseIntfCastError();
  return CompareNewestFirst(l->GetReadDatetime(), r->GetReadDatetime());
}

Ptr<IActivitiesInfo> TActivitiesInfo::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TActivitiesInfo, IActivitiesInfo>(AJSON);
}
IInterfacePtr TActivitiesInfo::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

Ptr<IQ3XInterfaceList> ActivitiesToList(const TActivities& AActivities,
                                        const Ptr<IQ3XInterfaceList>& AFilter) {
  const Ptr<IQ3XInterfaceList> list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  // Keeps the order. With a filter, an activity stays when the filter list finds it; without one,
  // all stay.
  for (const Ptr<IActivity>& activity : AActivities)
    if (!AFilter || AFilter->IndexOf(activity) >= 0) list->Add(activity);
  return list;
}

Ptr<IQ3XInterfaceList> ActivityToList(const Ptr<IActivity>& AActivity,
                                      const Ptr<IQ3XInterfaceList>& AFilter) {
  return ActivitiesToList(TActivities{AActivity}, AFilter);
}

}  // namespace q3x::rest_activities
