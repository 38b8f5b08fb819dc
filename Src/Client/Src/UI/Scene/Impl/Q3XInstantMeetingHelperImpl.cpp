#include "Client/Src/UI/Scene/Impl/Q3XInstantMeetingHelperImpl.h"

#include <unordered_set>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "WebServices/Q3XWebServiceResult.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x {

TQ3XInstantMeetingHelper::TQ3XInstantMeetingHelper(
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
    const Ptr<IQ3XMeetingInfosConverter>& AConverter,
    const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
    const Ptr<IQ3XUINotificationManager>& AUINotificationManager,
    const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
    const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyMeetings, const Ptr<IQ3XProperties>& AProperties,
    const Ptr<IQ3XUserInfosUtil>& AUserInfosUtil, const Ptr<IQ3XStageController>& AStageController)
    : FConnectInfos(AConnectInfos),
      FMeetingService(AMeetingService),
      FPendingOperations(APendingOperations),
      FConverter(AConverter),
      FMeetingConnectionService(AMeetingConnectionService),
      FMyMeetings(AMyMeetings),
      FWarningNotifier(AWarningNotifier),
      FUINotificationManager(AUINotificationManager),
      FUserInfosUtil(AUserInfosUtil),
      FProperties(AProperties) {
  Q3X_ASSERT(FConnectInfos != nullptr, "ci");
  Q3X_ASSERT(FMeetingService != nullptr, "ms");
  Q3X_ASSERT(FPendingOperations != nullptr, "po");
  Q3X_ASSERT(FConverter != nullptr, "c");
  Q3X_ASSERT(FWarningNotifier != nullptr, "wn");
  Q3X_ASSERT(FUINotificationManager != nullptr, "uin");
  Q3X_ASSERT(FMeetingConnectionService != nullptr, "cs");
  Q3X_ASSERT(FMyMeetings != nullptr, "mm");
  Q3X_ASSERT(FProperties != nullptr, "p");
  Q3X_ASSERT(FUserInfosUtil != nullptr, "uiu");
  Q3X_ASSERT(AStageController != nullptr, "");
  FStageController = WeakRef(AStageController);
}

void TQ3XInstantMeetingHelper::Initialize() {
  FMeetingService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  FMeetingConnectionService->SetConnectInfos(FConnectInfos);
}

void TQ3XInstantMeetingHelper::SetInstantMeetingProcessListener(
    const Ptr<IQ3XInstantMeetingProcessListener>& AListener) {
  Q3X_ASSERT(AListener != nullptr, "pl");
  FInstantMeetingProcessListener = WeakRef(AListener);
}

Ptr<IQ3XInstantMeetingProcessListener> TQ3XInstantMeetingHelper::Listener() {
  Ptr<IQ3XInstantMeetingProcessListener> listener;
  WeakRefGetAs(FInstantMeetingProcessListener, listener);
  return listener;
}

bool TQ3XInstantMeetingHelper::BeginRequest(bool AAudioOnly, const Ptr<IQ3XInterfaceList>& AUsers) {
  FUsers = AUsers;
  if (!FUsers || FUsers->GetCount() == 0) return false;
  ++FRequest;
  FAudioOnly = AAudioOnly;
  FUniqueMeetingId.clear();
  FMeetingInfos.reset();

  // The toast names everybody but the signed-in user.
  const std::string myName = AsciiLowerCopy(FConnectInfos->GetFullname());
  std::string names;
  for (int32_t i = 0; i < FUsers->GetCount(); ++i) {
    const IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(FUsers->Get(i));
    if (!user || AsciiLowerCopy(user->GetFullName()) == myName) continue;
    if (!names.empty()) names += ", ";
    names += user->GetFullName();
  }
  FProperties->SetParam(RawByteString(std::string_view("Message")),
                        TQ3XVariant(Format(GetRSText("RS_ATTENDEES_ADDED"), names)));

  const std::string myEmail = FConnectInfos->GetEmail();
  if (!FUserInfosUtil->Contains(FUsers, myEmail)) {
    auto base = MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED, myEmail,
                                                             FConnectInfos->GetFirstName(),
                                                             FConnectInfos->GetLastName(), "", "");
    base->SetEmail(myEmail);
    auto self =
        MakeAs<IQ3XUserInfos, TQ3XUserInfos>(base, 0u, UserOnlineStatusType::OFFLINE, nullptr, nullptr);
    self->SetEmail(myEmail);
    FUsers->Add(self);
  }
  return true;
}

bool TQ3XInstantMeetingHelper::IsOrganizingCurrentMeeting() {
  return FMeetingConnectionService->GetIsOrganizer() &&
         (FMeetingConnectionService->GetConnected() || FMeetingConnectionService->GetConnecting());
}

void TQ3XInstantMeetingHelper::VideoCall(bool AAudioOnly, const Ptr<IQ3XInterfaceList>& AUsers) {
  if (IsFinalized() || !BeginRequest(AAudioOnly, AUsers)) return;
  StartNewCall();
}

void TQ3XInstantMeetingHelper::InviteToAnInstantMeeting(bool AAudioOnly, const Ptr<IQ3XInterfaceList>& AUsers,
                                                        bool AAddToCurrentMeeting) {
  if (IsFinalized() || !BeginRequest(AAudioOnly, AUsers)) return;
  if (!AAddToCurrentMeeting || !IsOrganizingCurrentMeeting()) {
    StartNewCall();
    return;
  }
  if (const auto listener = Listener()) listener->InviteProcessCallBack();
  FMeetingService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  Run(FMeetingService->GetMeetingFullInfos(FMeetingConnectionService->GetMeetingId()),
      &TQ3XInstantMeetingHelper::Update_GetMeetingFullInfos);
}

void TQ3XInstantMeetingHelper::StartNewCall() {
  if (const auto listener = Listener()) listener->InviteProcessCallBack();
  FMeetingService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  Run(FMeetingService->GetMyDefaultMeetingInfos(FConnectInfos->GetEmail(), FConnectInfos->GetFirstName(),
                                                FConnectInfos->GetLastName(), true),
      &TQ3XInstantMeetingHelper::Update_GetMyDefaultMeetingInfos);
}

void TQ3XInstantMeetingHelper::Run(const Ptr<IQ3XAsyncServiceOperation>& AOperation,
                                   void (TQ3XInstantMeetingHelper::*AHandler)(const IInterfacePtr&)) {
  if (!AOperation) return;
  Ptr<TQ3XInstantMeetingHelper> self(this);
  FPendingOperations->Start(
      AOperation, closure::IQ3XObserver([self, AHandler, request = FRequest](const IInterfacePtr& AAnswer) {
        if (self->IsFinalized() || request != self->FRequest) return;
        ((*self).*AHandler)(AAnswer);
      }));
}

bool TQ3XInstantMeetingHelper::ReportError(const IInterfacePtr& AObservable) {
  Ptr<IQ3XWebServiceError> error;
  if (!Supports<IQ3XWebServiceError>(AObservable, error)) return false;
  if (const auto listener = Listener()) listener->ErrorCallBack(error->GetExceptionMsg(wseNone));
  return true;
}

void TQ3XInstantMeetingHelper::Update_GetMyDefaultMeetingInfos(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XInstantMeetingHelper.Update_GetMyDefaultMeetingInfos");
  IQ3XMeetingEditingInfosPtr infos;
  if (Supports<IQ3XMeetingEditingInfos>(AObservable, infos)) {
    infos->SetSubject(Format(GetRSText("RS_MEETING_CALL_NAME"), FConnectInfos->GetFullname()));
    infos->SetAttendees(FUsers);
    infos->SetAudioOnly(FAudioOnly);
    FMeetingInfos = infos;
    FMeetingService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
    Run(FMeetingService->MakeCall(infos), &TQ3XInstantMeetingHelper::Update_CreateMeeting);
    return;
  }
  ReportError(AObservable);
}

void TQ3XInstantMeetingHelper::Update_CreateMeeting(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XInstantMeetingHelper.Update_CreateMeeting");
  // A failed call is told to the listener like the other failures.
  if (ReportError(AObservable)) return;
  Ptr<IQ3XInteger> meetingId;
  if (!Supports<IQ3XInteger>(AObservable, meetingId)) return;
  Ptr<IQ3XStageController> stage;
  if (!WeakRefGetAs(FStageController, stage)) return;
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("ConnectInfos", FConnectInfos);
  model->AddSceneModel("AttendeesList", FUsers);
  model->AddSceneModel("MeetingID", meetingId);
  model->AddSceneModel("MeetingInfos", FMeetingInfos);
  stage->PushScene(kInstantCallSceneName, model, true);
}

void TQ3XInstantMeetingHelper::Update_GetMeetingFullInfos(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XInstantMeetingHelper.Update_GetMeetingFullInfos");
  IQ3XMeetingFullInfosPtr full;
  if (Supports<IQ3XMeetingFullInfos>(AObservable, full)) {
    FUniqueMeetingId = full->GetUniqueMeetingId();
    const IQ3XMeetingEditingInfosPtr editing = FConverter->ConvertMeetingFullInfosToMeetingEditingInfos(full);
    FMeetingInfos = editing;
    if (AddMissingAttendees(editing)) {
      FMeetingService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
      Run(FMeetingService->UpdateMeeting(editing), &TQ3XInstantMeetingHelper::Update_UpdateMeeting);
    } else {
      FinishInvitation();
    }
    return;
  }
  ReportError(AObservable);
}

bool AppendMissingAttendees(const Ptr<IQ3XInterfaceList>& AAttendees, const Ptr<IQ3XInterfaceList>& AUsers) {
  // The attendees' addresses once in a set (letter case ignored, as the
  // user-infos utility compares them): a large meeting is not walked once
  // per invited user.
  std::unordered_set<std::string> present;
  present.reserve(static_cast<size_t>(AAttendees->GetCount()) + static_cast<size_t>(AUsers->GetCount()));
  for (int32_t i = 0; i < AAttendees->GetCount(); ++i)
    if (const IQ3XUserInfosPtr attendee = Query<IQ3XUserInfos>(AAttendees->Get(i)))
      present.insert(AsciiLowerCopy(attendee->GetEmail()));
  bool added = false;
  for (int32_t i = 0; i < AUsers->GetCount(); ++i) {
    const IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(AUsers->Get(i));
    if (!user || !present.insert(AsciiLowerCopy(user->GetEmail())).second) continue;
    AAttendees->Add(user);
    added = true;
  }
  return added;
}

bool TQ3XInstantMeetingHelper::AddMissingAttendees(const IQ3XMeetingEditingInfosPtr& AEditing) {
  Q3X_ASSERT(AEditing != nullptr, "mi");
  const Ptr<IQ3XInterfaceList> attendees = AEditing->GetAttendees();
  Q3X_ASSERT(attendees != nullptr, "a");
  return AppendMissingAttendees(attendees, FUsers);
}

void TQ3XInstantMeetingHelper::Update_UpdateMeeting(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XInstantMeetingHelper.Update_UpdateMeeting");
  if (IsWebServiceSuccess(AObservable)) {
    FinishInvitation();
    return;
  }
  ReportError(AObservable);
}

void TQ3XInstantMeetingHelper::FinishInvitation() {
  FUINotificationManager->PushNotification(kInstantInviteToastScene, FProperties,
                                           kInstantInviteToastLifeTime);
  if (!IsOrganizingCurrentMeeting()) {
    FMyMeetings->Refresh();
    FMeetingConnectionService->Connect(FUniqueMeetingId, "");
  }
  FUniqueMeetingId.clear();
  if (const auto listener = Listener()) listener->ConnectCallBack();
}

}  // namespace q3x
