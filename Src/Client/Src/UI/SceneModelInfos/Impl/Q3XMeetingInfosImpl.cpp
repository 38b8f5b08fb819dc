/*
 * Copies, checks, compares and prints the meeting values, and fills listing infos from a SOAP
 * answer. Cloning a meeting rests on two virtual calls: NewEmpty picks the class and AssignTo
 * fills it, going up to the base class before adding its own fields. Validate is layered in the
 * same way, each derived class adding conditions to those of its parent. The conference call, SIP
 * provider, history and page classes stand apart from that hierarchy and copy their fields
 * directly in Clone.
 */
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"

#include <cstdio>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/Q3XMeetingSoapTypes.h"

namespace q3x {

namespace meeting_infos_impl_detail {
// Characters at or below the blank removed from both ends.
std::string_view TrimLow(std::string_view AText) {
  // The text kept is the range from first up to but not including last; a text of blanks only
  // gives an empty view. The cast to unsigned char keeps bytes above 127, as in UTF-8 letters,
  // from counting as negative and being trimmed. The result points into AText and must not outlive
  // it.
  size_t first = 0, last = AText.size();
  while (first < last && static_cast<unsigned char>(AText[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(AText[last - 1]) <= 32) --last;
  return AText.substr(first, last - first);
}

// The date, and the time when there is one: "2026-06-01 10:30:00".
std::string DateTimeText(TDateTime AValue) {
  uint16_t y, mo, d, h, mi, s, ms;
  DecodeDateTime(AValue, y, mo, d, h, mi, s, ms);
  char buf[64];
  // Midnight counts as having no time, so it prints as "2026-06-01". Half a second past midnight
  // prints as "2026-06-01 00:00:00", because the milliseconds are tested but not printed.
  if (h || mi || s || ms)
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", unsigned{y}, unsigned{mo}, unsigned{d},
                  unsigned{h}, unsigned{mi}, unsigned{s});
  else
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", unsigned{y}, unsigned{mo}, unsigned{d});
  return buf;
}

// The destination may be of class T or derived from it. Each AssignTo calls this before copying
// anything, so a wrong class throws with the destination still unchanged. For example, editing
// infos can be assigned to full infos, but not the other way round.
template <class T>
T& DestOfClass(TQ3XMeetingBaseInfos& ADest) {
  T* dest = dynamic_cast<T*>(&ADest);
  if (!dest) throw EInvalidCast("Invalid class typecast");
  return *dest;
}
}  // namespace meeting_infos_impl_detail

using meeting_infos_impl_detail::TrimLow;

void TQ3XMeetingBaseInfos::SetCreatorEmail(const std::string& AValue) {
  // Stored in one normal form, so that Equals can compare with a plain ==: " ANN " and "ann" are
  // the same creator.
  FCreatorEmail = AsciiLowerCopy(TrimLow(AValue));
}

// A derived class that overrides AssignTo must override this too. Otherwise CloneByAssign would
// hand it an object of the parent class and the cast in AssignTo would throw.
Ptr<TQ3XMeetingBaseInfos> TQ3XMeetingBaseInfos::NewEmpty() const { return Make<TQ3XMeetingBaseInfos>(); }

// The time zone and the Allow flags are copied too, so that a copy edited
// and sent back keeps them.
void TQ3XMeetingBaseInfos::AssignTo(TQ3XMeetingBaseInfos& ADest) const {
  TQ3XMeetingBaseInfos& dest = meeting_infos_impl_detail::DestOfClass<TQ3XMeetingBaseInfos>(ADest);
  dest.FDuration = FDuration;
  dest.FMeetingId = FMeetingId;
  dest.FMustSendEmails = FMustSendEmails;
  dest.SetCreatorEmail(FCreatorEmail);
  dest.FStartDate = FStartDate;
  dest.FStarted = FStarted;
  dest.FStrictDuration = FStrictDuration;
  dest.FSubject = FSubject;
  dest.FOrganizersEmails = FOrganizersEmails;
  dest.FCall = FCall;
  dest.FAudioOnly = FAudioOnly;
  dest.FState = FState;
  dest.FMeetingMode = FMeetingMode;
  dest.FMeetingType = FMeetingType;
  dest.FMeetingOptions = FMeetingOptions;
  dest.FTimeZone = FTimeZone;
  dest.FAllowPINCode = FAllowPINCode;
  dest.FAllowWebRTC = FAllowWebRTC;
  dest.FAllowPhone = FAllowPhone;
  dest.FAllowMeetingRoom = FAllowMeetingRoom;
}

// Both calls are virtual, so the copy has the class of the object itself even though this code is
// in the base.
IInterfacePtr TQ3XMeetingBaseInfos::CloneByAssign() const {
  Ptr<TQ3XMeetingBaseInfos> copy = NewEmpty();
  AssignTo(*copy);
  return IInterfacePtr(IQ3XMeetingBaseInfosPtr(copy));
}

bool TQ3XMeetingBaseInfos::Validate() {
  // Zero passes for the duration, the date and the id; the listing and full infos then refuse a
  // zero id themselves.
  return FDuration >= 0 && FStartDate >= 0 && FMeetingId >= 0 && !TrimLow(FCreatorEmail).empty();
}

std::string TQ3XMeetingBaseInfos::ToString() {
  return Format("Subject=%s MeetingId=%d CreatorEmail=%s Start=%s Duration=%d", FSubject, FMeetingId,
                FCreatorEmail, meeting_infos_impl_detail::DateTimeText(FStartDate), FDuration);
}

bool TQ3XMeetingBaseInfos::Equals(const IQ3XMeetingBaseInfosPtr& AValue) {
  // Fields are compared through the interface, so AValue may be of another class. The organizers
  // must be in the same order. Time zone, options, the Allow flags and the fields of derived
  // classes take no part, so two equal meetings can still differ in those.
  if (!AValue) return false;
  return FDuration == AValue->GetDuration() && FMeetingId == AValue->GetMeetingId() &&
         FMustSendEmails == AValue->GetMustSendEmails() && FCreatorEmail == AValue->GetCreatorEmail() &&
         FOrganizersEmails == AValue->GetOrganizersEmails() &&
         FStartDate.Value == AValue->GetStartDate().Value && FStarted == AValue->GetStarted() &&
         FStrictDuration == AValue->GetStrictDuration() && FSubject == AValue->GetSubject() &&
         FCall == AValue->GetCall() && FAudioOnly == AValue->GetAudioOnly() && FState == AValue->GetState() &&
         FMeetingMode == AValue->GetMeetingMode() && FMeetingType == AValue->GetMeetingType();
}

// ---------------------------------------------------------------------------

Ptr<TQ3XMeetingBaseInfos> TQ3XMeetingListingInfosImpl::NewEmpty() const {
  return Make<TQ3XMeetingListingInfosImpl>();
}

void TQ3XMeetingListingInfosImpl::AssignTo(TQ3XMeetingBaseInfos& ADest) const {
  auto& dest = meeting_infos_impl_detail::DestOfClass<TQ3XMeetingListingInfosImpl>(ADest);
  TQ3XMeetingBaseInfos::AssignTo(dest);
  dest.FServerAddress = FServerAddress;
  dest.FServerRelayAddress = FServerRelayAddress;
  dest.FPresenterName = FPresenterName;
  dest.FRemainingTime = FRemainingTime;
  dest.FUniqueMeetingId = FUniqueMeetingId;
}

bool TQ3XMeetingListingInfosImpl::Validate() {
  // The server address is required only once the meeting has started: a scheduled meeting with an
  // id, a subject and a unique id is valid without one. Together with the base check, the id must
  // be above 0.
  return TQ3XMeetingBaseInfos::Validate() && GetMeetingId() != 0 && !TrimLow(GetSubject()).empty() &&
         !TrimLow(FUniqueMeetingId).empty() && (!GetStarted() || !TrimLow(FServerAddress).empty());
}

IQ3XMeetingListingInfosPtr TQ3XMeetingListingInfosImpl::ListingInfosFromSOAP(
    const MeetingListingInfos& ASoap) {
  // The presenter name and the four Allow flags are not filled here and keep their defaults, empty
  // and false. The creator's email goes through its setter and is normalized on the way.
  const Ptr<TQ3XMeetingListingInfosImpl> r = Make<TQ3XMeetingListingInfosImpl>();
  r->SetDuration(ASoap.duration.Get());
  r->SetMeetingId(ASoap.meetingId.Get());
  r->SetCreatorEmail(ASoap.creatorEmail.Get());
  r->SetStartDate(ASoap.startDate.Get());
  r->SetSubject(ASoap.subject.Get());
  r->SetMustSendEmails(ASoap.mustSendEmails.Get());
  r->SetStarted(ASoap.started.Get());
  r->SetStrictDuration(ASoap.strictDuration.Get());
  r->SetCall(ASoap.call.Get());
  r->SetAudioOnly(ASoap.audioOnly.Get());
  r->SetState(ASoap.state.Get());
  r->SetMeetingMode(ASoap.mode.Get());
  r->SetMeetingType(ASoap.type.Get());
  r->SetOrganizersEmails(ASoap.organizersEmails.Get());
  r->SetTimeZone(ASoap.timeZone.Get());
  r->SetMeetingOptions(ASoap.options.Get());
  r->FServerAddress = ASoap.serverAddress.Get();
  r->FServerRelayAddress = ASoap.serverRelay.Get();
  r->FRemainingTime = ASoap.remainingTime.Get();
  r->FUniqueMeetingId = ASoap.uniqueId.Get();
  return r;
}

// ---------------------------------------------------------------------------

Ptr<TQ3XMeetingBaseInfos> TQ3XMeetingEditingInfos::NewEmpty() const {
  return Make<TQ3XMeetingEditingInfos>();
}

void TQ3XMeetingEditingInfos::AssignTo(TQ3XMeetingBaseInfos& ADest) const {
  auto& dest = meeting_infos_impl_detail::DestOfClass<TQ3XMeetingEditingInfos>(ADest);
  TQ3XMeetingBaseInfos::AssignTo(dest);
  // Only the pointer is copied, so source and copy share one attendee list: removing an attendee
  // through one removes it from the other. Give the copy its own list with SetAttendees when that
  // is not wanted.
  dest.FAttendees = FAttendees;
  dest.FiCalendarUid = FiCalendarUid;
  dest.FRecurrence = FRecurrence;
}

bool TQ3XMeetingEditingInfos::Validate() { return TQ3XMeetingBaseInfos::Validate() && FAttendees; }

std::string TQ3XMeetingEditingInfos::ToString() {
  std::string emails;
  if (FAttendees)
    for (int32_t i = 0; i < FAttendees->GetCount(); ++i) {
      const IInterfacePtr item = FAttendees->Get(i);
      // Null entries are skipped before the separator is added, so they leave no stray comma.
      if (!item) continue;
      if (!emails.empty()) emails += ", ";
      emails += As<IQ3XUserInfos>(item)->GetEmail();
    }
  return TQ3XMeetingBaseInfos::ToString() + Format(" Attendees=%s iCalendarUid=%s", emails, FiCalendarUid);
}

// The email must match exactly, including case. Only the first match is removed, and the loop ends
// there, so the shift of indexes after Delete does no harm. False means that there is no list or
// no match.
bool TQ3XMeetingEditingInfos::RemoveAttendeeByEmail(const std::string& AEmail) {
  if (!FAttendees) return false;
  for (int32_t i = 0; i < FAttendees->GetCount(); ++i) {
    const IInterfacePtr item = FAttendees->Get(i);
    if (item && As<IQ3XUserInfos>(item)->GetEmail() == AEmail) {
      FAttendees->Delete(i);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------

Ptr<TQ3XMeetingBaseInfos> TQ3XMeetingFullInfos::NewEmpty() const { return Make<TQ3XMeetingFullInfos>(); }

void TQ3XMeetingFullInfos::AssignTo(TQ3XMeetingBaseInfos& ADest) const {
  auto& dest = meeting_infos_impl_detail::DestOfClass<TQ3XMeetingFullInfos>(ADest);
  TQ3XMeetingEditingInfos::AssignTo(dest);
  // The conference call is shared with the copy, not cloned.
  dest.FConfCall = FConfCall;
  dest.FUniqueMeetingId = FUniqueMeetingId;
}

bool TQ3XMeetingFullInfos::Validate() {
  return TQ3XMeetingEditingInfos::Validate() && GetMeetingId() != 0 && !TrimLow(GetSubject()).empty() &&
         !TrimLow(FUniqueMeetingId).empty();
}

// ---------------------------------------------------------------------------

IInterfacePtr TQ3XConfCallInfos::Clone() {
  return IInterfacePtr(
      MakeAs<IQ3XConfCallInfos, TQ3XConfCallInfos>(FAccessCode, FConfCallId, FSipProviders, FStarted));
}

IInterfacePtr TQ3XSipProviderInfos::Clone() {
  return IInterfacePtr(MakeAs<IQ3XSipProviderInfos, TQ3XSipProviderInfos>(FCallNumber, FCountryCode, FName_,
                                                                          FPrice, FSipProviderId));
}

bool TQ3XSipProviderInfos::Validate() {
  // The price is text here, so it is checked only for being blank, not for being a number.
  return !TrimLow(FCallNumber).empty() && !TrimLow(FCountryCode).empty() && !TrimLow(FName_).empty() &&
         !TrimLow(FPrice).empty() && FSipProviderId > 0;
}

// ---------------------------------------------------------------------------

IInterfacePtr TQ3XMeetingHistoryInfosImpl::Clone() {
  const Ptr<TQ3XMeetingHistoryInfosImpl> r = Make<TQ3XMeetingHistoryInfosImpl>();
  r->FCountAttachments = FCountAttachments;
  // Copied as it stands: unlike the meeting classes, this one does not normalize the email.
  r->FCreatorEmail = FCreatorEmail;
  r->FDuration = FDuration;
  r->FMeetingId = FMeetingId;
  r->FUniqueId = FUniqueId;
  r->FStartDateTime = FStartDateTime;
  r->FSubject = FSubject;
  return IInterfacePtr(IQ3XMeetingHistoryInfosPtr(r));
}

// ---------------------------------------------------------------------------

TQ3XPaginedList::TQ3XPaginedList() : FItems(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>()) {}

IInterfacePtr TQ3XPaginedList::Clone() {
  const Ptr<TQ3XPaginedList> r = Make<TQ3XPaginedList>();
  r->FFirstIndex = FFirstIndex;
  r->FCount = FCount;
  // Replaces the list that the constructor has just made for the copy.
  r->FItems = FItems;
  return IInterfacePtr(IQ3XPaginedListPtr(r));
}

}  // namespace q3x
