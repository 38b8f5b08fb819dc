#include "WebServices/impl/Q3XMeetingWebServiceImpl.h"

#include <limits>

#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/Q3XSoapNamespaces.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x {

namespace meeting_ws_detail {

// The answer of getMyMeetingsToAttend: items named "MeetingListingInfos"
// inside the return element (or the return element repeated).
struct TMeetingsToAttendReturn {
  soap::TOpt<std::vector<MeetingListingInfos>> Return;
  static constexpr auto Fields =
      std::make_tuple(soap::Field("return", &TMeetingsToAttendReturn::Return, false, "MeetingListingInfos"));
};

// The values every answered meeting kind reads alike.
void MeetingBaseFromSOAP(const MeetingBaseInfos& ASoap, std::string_view ARecord,
                         IQ3XMeetingBaseInfos& ADest) {
  ADest.SetDuration(ASoap.duration.Get());
  ADest.SetMeetingId(ASoap.meetingId.Get());
  ADest.SetCreatorEmail(ASoap.creatorEmail.Get());
  ADest.SetStartDate(RequiredAnswerDate(ASoap.startDate, "startDate", ARecord));
  ADest.SetSubject(ASoap.subject.Get());
  ADest.SetMustSendEmails(ASoap.mustSendEmails.Get());
  ADest.SetStarted(ASoap.started.Get());
  ADest.SetStrictDuration(ASoap.strictDuration.Get());
  ADest.SetCall(ASoap.call.Get());
  ADest.SetAudioOnly(ASoap.audioOnly.Get());
  ADest.SetState(ASoap.state.Get());
  ADest.SetMeetingMode(ASoap.mode.Get());
  ADest.SetMeetingType(ASoap.type.Get());
}

// An id the 32-bit box can hold; another would name a different meeting.
Ptr<IQ3XInteger> MeetingBoxedId(int64_t AId, std::string_view AOperation) {
  if (AId < std::numeric_limits<int32_t>::min() || AId > std::numeric_limits<int32_t>::max())
    throw EConvertError(
        Format("%s answered the meeting id %d, which does not fit a 32-bit integer", AOperation, AId));
  return MakeAs<IQ3XInteger, TQ3XInteger>(static_cast<int32_t>(AId));
}

Ptr<IQ3XInteger> MeetingBoxedZero() { return MakeAs<IQ3XInteger, TQ3XInteger>(0); }

}  // namespace meeting_ws_detail

MeetingEditingInfos MeetingEditingInfosToSOAP(const IQ3XMeetingEditingInfosPtr& AInfos) {
  Q3X_ASSERT(AInfos, "i");
  MeetingEditingInfos r;
  const Ptr<IQ3XInterfaceList> attendees = AInfos->GetAttendees();
  Q3X_ASSERT(attendees, "attendees");
  std::vector<std::string> emails;
  for (int32_t i = 0; i < attendees->GetCount(); ++i) {
    const IQ3XUserInfosPtr user = As<IQ3XUserInfos>(attendees->Get(i));
    if (!user) RaiseIntfCastError();
    emails.push_back(user->GetEmail());
  }
  r.attendeesEmails.Set(std::move(emails));
  r.duration.Set(AInfos->GetDuration());
  r.meetingId.Set(AInfos->GetMeetingId());
  r.organizersEmails.Set(AInfos->GetOrganizersEmails());
  // Written in UTC: a local time the clock skips raises before anything
  // is sent.
  r.startDate.Set(AInfos->GetStartDate());
  r.timeZone.Set(AInfos->GetTimeZone());
  r.started.Set(AInfos->GetStarted());
  r.strictDuration.Set(AInfos->GetStrictDuration());
  r.subject.Set(AInfos->GetSubject());
  r.mustSendEmails.Set(AInfos->GetMustSendEmails());
  r.iCalendarUid.Set(AInfos->GetiCalendarUid());
  r.recurrence.Set(AInfos->GetRecurrence());
  r.creatorEmail.Set(AInfos->GetCreatorEmail());
  r.call.Set(AInfos->GetCall());
  r.state.Set(AInfos->GetState());
  r.mode.Set(AInfos->GetMeetingMode());
  r.type.Set(AInfos->GetMeetingType());
  r.options.Set(AInfos->GetMeetingOptions());
  r.audioOnly.Set(AInfos->GetAudioOnly());
  if (AInfos->GetAudioOnly()) r.subject.Set(Format("%s %s", AInfos->GetSubject(), "(audio only)"));
  return r;
}

IQ3XMeetingListingInfosPtr MeetingToAttendFromSOAP(const MeetingListingInfos& ASoap) {
  const Ptr<TQ3XMeetingListingInfosImpl> r = Make<TQ3XMeetingListingInfosImpl>();
  meeting_ws_detail::MeetingBaseFromSOAP(ASoap, "MeetingListingInfos", *r);
  r->SetOrganizersEmails(ASoap.organizersEmails.Get());
  r->SetServerAddress(ASoap.serverAddress.Get());
  r->SetServerRelayAddress(ASoap.serverRelay.Get());
  r->SetRemainingTime(ASoap.remainingTime.Get());
  r->SetUniqueMeetingId(ASoap.uniqueId.Get());
  return r;
}

IQ3XMeetingFullInfosPtr MeetingFullInfosFromSOAP(const MeetingFullInfos& ASoap) {
  const Ptr<TQ3XMeetingFullInfos> r = Make<TQ3XMeetingFullInfos>();
  meeting_ws_detail::MeetingBaseFromSOAP(ASoap, "MeetingFullInfos", *r);
  r->SetOrganizersEmails(ASoap.organizersEmails.Get());
  r->SetMeetingOptions(ASoap.options.Get());
  r->SetUniqueMeetingId(ASoap.uniqueId.Get());
  r->SetiCalendarUid(ASoap.iCalendarUid.Get());
  r->SetRecurrence(ASoap.recurrence.Get());
  if (ASoap.attendees.Value) {
    const Ptr<IQ3XInterfaceList> list = MakeAs<IQ3XInterfaceList, TQ3XCloneItemsList>();
    for (const TMeetingUserInfos& a : *ASoap.attendees.Value)
      if (const IQ3XMeetingUserInfosPtr user = MeetingUserInfosFromSOAP(a)) list->Add(IInterfacePtr(user));
    r->SetAttendees(list);
  }
  if (const auto& conf = ASoap.confCall.Value) {
    const Ptr<IQ3XInterfaceList> providers = MakeAs<IQ3XInterfaceList, TQ3XCloneItemsList>();
    for (const SipProviderInfos& p : conf->sipProviders.Get())
      providers->Add(IInterfacePtr(MakeAs<IQ3XSipProviderInfos, TQ3XSipProviderInfos>(
          p.callNumber.Get(), p.countryCode.Get(), p.name.Get(), p.price.Get(), p.sipProviderId.Get())));
    r->SetConfCall(MakeAs<IQ3XConfCallInfos, TQ3XConfCallInfos>(
        conf->accessCode.Get(), conf->confCallId.Get(), providers, conf->started.Get()));
  }
  return r;
}

IQ3XMeetingHistoryInfosPtr MeetingHistoryInfosFromSOAP(const MeetingHistoryInfos& ASoap) {
  const Ptr<TQ3XMeetingHistoryInfosImpl> r = Make<TQ3XMeetingHistoryInfosImpl>();
  // The count keeps its low 32 bits.
  r->SetCountAttachments(static_cast<int32_t>(static_cast<uint32_t>(ASoap.countAttachments.Get())));
  r->SetCreatorEmail(ASoap.creatorEmail.Get());
  r->SetDuration(ASoap.duration.Get());
  r->SetMeetingId(ASoap.meetingId.Get());
  r->SetUniqueId(ASoap.uniqueId.Get());
  r->SetStartDateTime(RequiredAnswerDate(ASoap.startDateTime, "startDateTime", "MeetingHistoryInfos"));
  r->SetSubject(ASoap.subject.Get());
  return r;
}

Ptr<IQ3XInterfaceList> MeetingsToAttendFromAnswer(const soap::TSoapNode& AAnswer, const TObject* ALogSender) {
  const auto items = soap::ReadRecord<meeting_ws_detail::TMeetingsToAttendReturn>(AAnswer);
  const Ptr<IQ3XInterfaceList> r = MakeAs<IQ3XInterfaceList, TQ3XCloneItemsList>();
  for (const MeetingListingInfos& item : items.Return.Get()) {
    const IQ3XMeetingListingInfosPtr m = MeetingToAttendFromSOAP(item);
    if (m->Validate())
      r->Add(IInterfacePtr(m));
    else
      LogHook()->LogWarning(ALogSender, "Invalid MeetingListingInfos");
  }
  return r;
}

TQ3XMeetingWebService::TQ3XMeetingWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper)
    : TQ3XSoapClientBase(AWebServiceHelper) {
  Q3X_ASSERT(AWebServiceHelper, "web service helper");
}

Ptr<IQ3XInterfaceList> TQ3XMeetingWebService::GetMyMeetingsToAttend() {
  Ptr<IInterface> guard;
  const Ptr<IInvokable> port = Prepare(guard, true);
  if (!port) return nullptr;
  const soap::TSoapNode answer =
      port->RIO().Invoke(port->Namespace(), "getMyMeetingsToAttend", [](soap::TQ3XSoapWriter&) {});
  return MeetingsToAttendFromAnswer(answer, this);
}

IQ3XPaginedListPtr TQ3XMeetingWebService::GetMyMeetingsHistory(int64_t AStartIndex, int64_t ACount) {
  Ptr<IInterface> guard;
  const Ptr<IInvokable> port = Prepare(guard, true);
  if (!port) return nullptr;
  const soap::TSoapNode answer =
      port->RIO().Invoke(port->Namespace(), "getMyMeetingsHistory", [&](soap::TQ3XSoapWriter& W) {
        soap::WriteValue(W, "arg0", AStartIndex);
        soap::WriteValue(W, "arg1", ACount);
      });
  const soap::TOpt<MeetingsHistoryInfos> page = AnswerOf<MeetingsHistoryInfos>(answer);
  const Ptr<TQ3XPaginedList> r = Make<TQ3XPaginedList>();
  const MeetingsHistoryInfos values = page.Get();
  r->SetFirstIndex(values.firstIndex.Get());
  r->SetCount(values.count.Get());
  for (const MeetingHistoryInfos& item : values.items.Get())
    r->GetItems()->Add(IInterfacePtr(MeetingHistoryInfosFromSOAP(item)));
  return r;
}

IQ3XMeetingFullInfosPtr TQ3XMeetingWebService::GetMeetingFullInfos(int64_t AMeetingId) {
  Ptr<IInterface> guard;
  const Ptr<IInvokable> port = Prepare(guard, true);
  if (!port) return nullptr;
  const soap::TSoapNode answer =
      port->RIO().Invoke(port->Namespace(), "getMeetingFullInfos",
                         [&](soap::TQ3XSoapWriter& W) { soap::WriteValue(W, "arg0", AMeetingId); });
  const soap::TOpt<MeetingFullInfos> full = AnswerOf<MeetingFullInfos>(answer);
  if (!full.Value) return nullptr;
  const IQ3XMeetingFullInfosPtr r = MeetingFullInfosFromSOAP(*full.Value);
  if (!r->Validate()) {
    LogHook()->LogWarning(this, "Invalid MeetingFullInfos");
    return nullptr;
  }
  return r;
}

void TQ3XMeetingWebService::CallWithMeetingId(std::string_view AOperation, int64_t AMeetingId) {
  Ptr<IInterface> guard;
  const Ptr<IInvokable> port = Prepare(guard, true);
  if (!port) return;
  port->RIO().Invoke(port->Namespace(), AOperation,
                     [&](soap::TQ3XSoapWriter& W) { soap::WriteValue(W, "arg0", AMeetingId); });
}

void TQ3XMeetingWebService::StopMeeting(int64_t AMeetingId) { CallWithMeetingId("stopMeeting", AMeetingId); }

void TQ3XMeetingWebService::DeleteMeeting(int64_t AMeetingId) {
  CallWithMeetingId("deleteMeeting", AMeetingId);
}

void TQ3XMeetingWebService::DeleteMeetingWithoutSendingEmails(int64_t AMeetingId) {
  CallWithMeetingId("deleteMeetingWithoutSendingEmails", AMeetingId);
}

void TQ3XMeetingWebService::startRecordingMeeting(int64_t AMeetingId) {
  CallWithMeetingId("startRecordingMeeting", AMeetingId);
}

void TQ3XMeetingWebService::stopRecordingMeeting(int64_t AMeetingId) {
  CallWithMeetingId("stopRecordingMeeting", AMeetingId);
}

void TQ3XMeetingWebService::UpdateMeeting(const IQ3XMeetingEditingInfosPtr& AMeetingEditingInfos) {
  Ptr<IInterface> guard;
  const Ptr<IInvokable> port = Prepare(guard, true);
  if (!port) return;
  const MeetingEditingInfos request = MeetingEditingInfosToSOAP(AMeetingEditingInfos);
  port->RIO().Invoke(port->Namespace(), "updateMeeting", [&](soap::TQ3XSoapWriter& W) {
    soap::WriteQualifiedRecord(W, "arg0", soap_ns::KData, request);
  });
}

Ptr<IQ3XInteger> TQ3XMeetingWebService::SendEditingInfosForId(
    std::string_view AOperation, const IQ3XMeetingEditingInfosPtr& AMeetingEditingInfos) {
  Ptr<IInterface> guard;
  const Ptr<IInvokable> port = Prepare(guard, true);
  if (!port) return meeting_ws_detail::MeetingBoxedZero();
  const MeetingEditingInfos request = MeetingEditingInfosToSOAP(AMeetingEditingInfos);
  const soap::TSoapNode answer = port->RIO().Invoke(
      port->Namespace(), AOperation,
      [&](soap::TQ3XSoapWriter& W) { soap::WriteQualifiedRecord(W, "arg0", soap_ns::KData, request); });
  return meeting_ws_detail::MeetingBoxedId(AnswerOf<int64_t>(answer).Get(), AOperation);
}

Ptr<IQ3XInteger> TQ3XMeetingWebService::CreateMeeting(
    const IQ3XMeetingEditingInfosPtr& AMeetingEditingInfos) {
  return SendEditingInfosForId("createMeeting", AMeetingEditingInfos);
}

Ptr<IQ3XInteger> TQ3XMeetingWebService::MakeCall(const IQ3XMeetingEditingInfosPtr& AMeetingEditingInfos) {
  return SendEditingInfosForId("makeCall", AMeetingEditingInfos);
}

Ptr<IQ3XInteger> TQ3XMeetingWebService::ValidateMeetingInfos(
    const IQ3XMeetingEditingInfosPtr& AMeetingEditingInfos) {
  Ptr<IInterface> guard;
  const Ptr<IInvokable> port = Prepare(guard, true);
  if (!port) return meeting_ws_detail::MeetingBoxedZero();
  const MeetingEditingInfos request = MeetingEditingInfosToSOAP(AMeetingEditingInfos);
  const soap::TSoapNode answer = port->RIO().Invoke(
      port->Namespace(), "validateMeetingInfos",
      [&](soap::TQ3XSoapWriter& W) { soap::WriteQualifiedRecord(W, "arg0", soap_ns::KData, request); });
  return MakeAs<IQ3XInteger, TQ3XInteger>(AnswerOf<int32_t>(answer).Get());
}

Ptr<IQ3XInteger> TQ3XMeetingWebService::ConnectToMeeting(const std::string& AUniqueMeetingId) {
  Ptr<IInterface> guard;
  const Ptr<IInvokable> port = Prepare(guard, true);
  if (!port) return meeting_ws_detail::MeetingBoxedZero();
  const soap::TSoapNode answer =
      port->RIO().Invoke(port->Namespace(), "connectToMeeting",
                         [&](soap::TQ3XSoapWriter& W) { W.Element("arg0", AUniqueMeetingId); });
  return MakeAs<IQ3XInteger, TQ3XInteger>(
      static_cast<int32_t>(AnswerOf<MeetingUserStatusType>(answer).Get()));
}

void TQ3XMeetingWebService::DisconnectFromMeeting(const std::string& AUniqueMeetingId,
                                                  const std::string& AEmail) {
  Ptr<IInterface> guard;
  const Ptr<IInvokable> port = Prepare(guard, true);
  if (!port) return;
  port->RIO().Invoke(port->Namespace(), "disconnectFromMeeting", [&](soap::TQ3XSoapWriter& W) {
    W.Element("arg0", AUniqueMeetingId);
    W.Element("arg1", AEmail);
  });
}

void TQ3XMeetingWebService::RejectCall(int64_t AMeetingId, const std::string& AUserEmail) {
  Ptr<IInterface> guard;
  const Ptr<IInvokable> port = Prepare(guard, true);
  if (!port) return;
  port->RIO().Invoke(port->Namespace(), "rejectCall", [&](soap::TQ3XSoapWriter& W) {
    soap::WriteValue(W, "arg0", AMeetingId);
    W.Element("arg1", AUserEmail);
  });
}

IQ3XMeetingEditingInfosPtr TQ3XMeetingWebService::GetMyDefaultMeetingInfos(const std::string& AEmail,
                                                                           const std::string& AFirstName,
                                                                           const std::string& ALastName,
                                                                           bool AIsCall) {
  Ptr<IInterface> guard;
  const Ptr<IInvokable> port = Prepare(guard, true);
  if (!port) return nullptr;
  const soap::TSoapNode answer =
      port->RIO().Invoke(port->Namespace(), "getMyDefaultMeetingInfos",
                         [&](soap::TQ3XSoapWriter& W) { soap::WriteValue(W, "arg0", AIsCall); });
  const MeetingEditingInfos soap = AnswerOf<MeetingEditingInfos>(answer).Get();
  const std::string creator = soap.creatorEmail.Get();
  Q3X_ASSERT(soap.attendeesEmails.Get().size() == 1, "attendeesEmails");
  Q3X_ASSERT(AEmail.empty() || SameTextAscii(creator, AEmail), "creatorEmail");

  const Ptr<TQ3XMeetingEditingInfos> r = Make<TQ3XMeetingEditingInfos>();
  meeting_ws_detail::MeetingBaseFromSOAP(soap, "MeetingEditingInfos", *r);
  r->SetiCalendarUid(soap.iCalendarUid.Get());
  r->SetRecurrence(soap.recurrence.Get());
  const IQ3XUserInfosPtr attendee = MakeAs<IQ3XUserInfos, TQ3XUserInfos>(
      MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED, creator, AFirstName, ALastName,
                                                   "", ""),
      0u, UserOnlineStatusType::ONLINE, nullptr, nullptr);
  const Ptr<IQ3XInterfaceList> attendees = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  attendees->Add(IInterfacePtr(attendee));
  r->SetAttendees(attendees);
  r->SetOrganizersEmails({attendee->GetEmail()});
  if (!r->Validate()) {
    LogHook()->LogWarning(this, "Invalid MeetingEditingInfos");
    return nullptr;
  }
  return r;
}

IQ3XMeetingWebServicePtr CreateMeetingWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XMeetingWebService, TQ3XMeetingWebService>(AWebServiceHelper);
}

}  // namespace q3x
