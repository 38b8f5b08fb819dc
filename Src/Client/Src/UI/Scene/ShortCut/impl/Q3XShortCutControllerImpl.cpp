#include "Client/Src/UI/Scene/ShortCut/impl/Q3XShortCutControllerImpl.h"

#include <algorithm>
#include <cmath>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "UI/Q3XJsonMeetingConnectInfos.h"
#include "UI/Q3XSceneRouting.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

using rest_activities::IActivitiesInfo;
using rest_activities::IActivity;
using rest_activities::IActivityFeed;
using rest_activities::IMessageActivityData;
using rest_activities::IReadActivity;

namespace {

// The failure classes of the socket layer that mean "try again later".
constexpr const char* kHomeTimeoutClasses[] = {"EIdConnectTimeout", "EIdReadTimeout", "EIdResolveError"};

Ptr<IQ3XInterfaceList> HomeActivitiesToList(const std::vector<Ptr<IActivity>>& AActivities) {
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (const Ptr<IActivity>& a : AActivities) list->Add(IInterfacePtr(a));
  return list;
}

int64_t HomeActivityKey(TDateTime ADate) { return std::llround(ADate.Value * 86400000.0); }

}  // namespace

std::string HomeErrorText(const std::string& AExceptionClass, const std::string& AUntranslatedMessage,
                          const std::string& ATranslatedMessage) {
  for (const char* name : kHomeTimeoutClasses)
    if (SameTextAscii(AExceptionClass, name)) return GetRSText("RS_QMDS_TIMEOUT");
  if (AsciiLowerCopy(AUntranslatedMessage).find("jwt expired") != std::string::npos)
    return GetRSText("RSTryConnect");
  return ATranslatedMessage;
}

void TQ3XShortCutController::SubscribeToBus() {
  const Ptr<IQ3XBusReceiver> self(static_cast<IQ3XBusReceiver*>(this));
  for (const char* channel :
       {cBusChannel_QMDSComMgr_Websocket_IsConnected, cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY,
        cBusChannel_QMDSComMgr_Websocket_READ_ACTIVITY, cBusChannel_Activity_Infos,
        cBusChannel_Activity_SetRead_True, cBusChannel_Activity_SetRead_False, cBusChannel_Activity_Delete,
        cBusChannel_QMDSComMgr_SET_CONVERSATION_REFRESH})
    FBus->Subscribe(self, channel, true);
}

Ptr<IQ3XStageController> TQ3XShortCutController::Stage() {
  Ptr<IQ3XStageController> stage;
  WeakRefGetAs(FStageController, stage);
  return stage;
}

// -- scene

void TQ3XShortCutController::Initialize() {
  FMeetingService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  FActivityCommonController->SetUp(FConnectInfos);
  FBus->Send(cBusChannel_Ready4NativeNotificationAction, MakeAs<IQ3XBoolean, TQ3XBoolean>(true));
}

void TQ3XShortCutController::Activate() {
  if (IsFinalized()) return;
  FShortCutView->EnableScheduleButtons(true);
  FMeetingConnectionService->RegisterObserver(Self());
  FMyMeetings->AddObserver(Self(), true);
  FMyMeetings->Refresh();
  FShortCutView->SetState(TQ3XShortCutSceneState::megssActive);
  FShortCutView->SetMiscInfo(FVersionInfos->GetServerName());
  FShortCutView->SetUserName(FConnectInfos->GetFirstName(), FConnectInfos->GetLastName());
  Changed();
  RequestPage(TDateTime{});
}

void TQ3XShortCutController::Deactivate() {
  if (FMyMeetings) FMyMeetings->RemoveObserver(Self());
  if (FMeetingConnectionService) FMeetingConnectionService->UnregisterObserver(Self());
}

void TQ3XShortCutController::Finalize() {
  if (IsFinalized()) return;
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(static_cast<IQ3XBusReceiver*>(this)));
  FBus->Send(cBusChannel_Ready4NativeNotificationAction, MakeAs<IQ3XBoolean, TQ3XBoolean>(false));
  Deactivate();
  FinalizeIntf(FShortCutView);
  FinalizeIntf(FActivityCommonController);
}

// -- quick actions

void TQ3XShortCutController::AddContact() {
  if (const auto stage = Stage()) stage->PopToFirstAndPush("addContactScene", FConnectInfos, true);
}

void TQ3XShortCutController::StartMeeting(bool AAudioOnly) {
  if (IsFinalized()) return;
  FAudioOnly = AAudioOnly;
  FShortCutView->SetErrorMessage("");
  FPendingOperations->Start(
      FMeetingService->GetMyDefaultMeetingInfos(FConnectInfos->GetEmail(), FConnectInfos->GetFirstName(),
                                                FConnectInfos->GetLastName(), true),
      Self());
}

void TQ3XShortCutController::Update_DefaultMeetingInfos(const Ptr<IQ3XMeetingEditingInfos>& AInfos) {
  FMeetingInfos = AInfos;
  std::string name = FConnectInfos->GetFullname();
  if (name.empty()) name = FConnectInfos->GetFirstName() + " " + FConnectInfos->GetLastName();
  FMeetingInfos->SetSubject(Format(GetRSText("RS_MEETING_CALL_NAME"), name));
  FPendingOperations->Start(FMeetingService->ValidateMeetingInfos(FMeetingInfos), Self());
}

void TQ3XShortCutController::Update_ValidateMeetingInfos(int32_t AAvailableSeats) {
  const auto stage = Stage();
  if (!stage || !FMeetingInfos) return;
  FShortCutView->SetState(TQ3XShortCutSceneState::megssActive);
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("ConnectInfos", FConnectInfos);
  model->AddSceneModel("MeetingEditingInfos", FMeetingInfos);
  FMeetingInfos->SetCall(true);
  FMeetingInfos->SetAudioOnly(FAudioOnly);
  FAudioOnly = false;
  model->AddSceneModel("AvailableSeats", MakeAs<IQ3XInteger, TQ3XInteger>(AAvailableSeats));
  model->AddSceneModel("PrevPossible", MakeAs<IQ3XBoolean, TQ3XBoolean>(true));
  stage->PushScene("meetingEditionInviteScene", model, true);
}

void TQ3XShortCutController::ScheduleMeeting() {
  FShortCutView->SetErrorMessage("");
  if (const auto stage = Stage()) stage->PopToFirstAndPush("meetingEditionScene", FConnectInfos, true);
}

void TQ3XShortCutController::ConnectToMeeting(const std::string& AUniqueMeetingId) {
  const auto stage = Stage();
  if (!stage) return;
  const Ptr<IQ3XSceneRouting> routing = SceneRouting();
  if (!routing) return;
  auto infos = MakeAs<IQ3XMeetingConnectInfos, TQ3XJsonMeetingConnectInfos>();
  infos->SetQMDSAddress(FConnectInfos->GetQMDSAddress());
  infos->SetMeetingUID(AUniqueMeetingId);
  const Ptr<IQ3XMeetingConnectionService> service = FMeetingConnectionService;
  routing->RoutMainToMeetingSetup(stage, FConnectInfos, infos, [service, AUniqueMeetingId] {
    service->AsyncConnect(AUniqueMeetingId, "");
  });
}

void TQ3XShortCutController::OpenSettings() {
  if (const auto stage = Stage())
    stage->PushScene("settingsScene", MakeAs<IQ3XBoolean, TQ3XBoolean>(true), true);
}

void TQ3XShortCutController::CreateConversation() {
  const auto stage = Stage();
  if (!stage) return;
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("ConnectInfos", FConnectInfos);
  model->AddSceneModel("AttendeesList", MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>());
  model->AddSceneModel("cConversationHelper", FConversationHelper);
  stage->PopToFirstAndPush("conversationGeneralEdition", model, true);
}

void TQ3XShortCutController::ShowMyContacts() { FMainSceneController->ShowOrHideMyContacts(); }

void TQ3XShortCutController::ShowMeetingInfos(uint32_t AId) { FMainSceneController->ShowMeetingInfos(AId); }

// -- answers

void TQ3XShortCutController::ShowError(const Ptr<IQ3XWebServiceError>& AError) {
  FShortCutView->SetState(TQ3XShortCutSceneState::megssActive);
  FShortCutView->SetErrorMessage(HomeErrorText(AError->GetExceptionClass(), AError->GetExceptionMsg(wseNone),
                                               AError->GetExceptionMsg(wseGeneralTranslate)));
}

void TQ3XShortCutController::Update(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XShortCutController.Update");
  if (IsFinalized()) return;
  FShortCutView->SetErrorMessage("");
  Ptr<IQ3XInterfaceList> meetings;
  if (Supports<IQ3XInterfaceList>(AObservable, meetings)) FShortCutView->UpdateMeetingList(meetings);
  Ptr<IQ3XMeetingEditingInfos> infos;
  Ptr<IQ3XInteger> seats;
  Ptr<IQ3XMeetingConnectionService> connection;
  Ptr<IActivityFeed> feed;
  Ptr<IQ3XWebServiceError> error;
  if (Supports<IQ3XMeetingEditingInfos>(AObservable, infos)) {
    Update_DefaultMeetingInfos(infos);
  } else if (Supports<IQ3XInteger>(AObservable, seats)) {
    Update_ValidateMeetingInfos(seats->GetValue());
  } else if (Supports<IQ3XMeetingConnectionService>(AObservable, connection)) {
    FShortCutView->SetErrorMessage("");
    const std::string id = connection->GetConnecting() ? connection->GetUniqueMeetingId() : std::string();
    if (FFmxSceneMeetingShortcutItemFactory->SetConnectingMeeting(id)) FMyMeetings->Refresh();
  } else if (Supports<IActivityFeed>(AObservable, feed)) {
    PageArrived(feed);
  } else if (Supports<IQ3XWebServiceError>(AObservable, error)) {
    ShowError(error);
  }
}

// -- notifications

void TQ3XShortCutController::RequestPage(TDateTime AFirstDate) {
  const Ptr<IQ3XAsyncServiceOperation> op =
      FActivityCommonController->GetActivities(kHomeNotificationPageSize, true, AFirstDate, TDateTime{});
  if (op) FPendingOperations->Start(op, Self());
}

void TQ3XShortCutController::FetchNotifications() {
  if (IsFinalized() || FPagingExhausted) return;
  RequestPage(GetLastActivityDate());
}

TDateTime TQ3XShortCutController::GetLastActivityDate() const {
  return FActivities.Count() == 0 ? TDateTime{}
                                  : FActivities.At(FActivities.Count() - 1)->GetCreationDatetime();
}

void TQ3XShortCutController::Tell(const Ptr<IActivity>& AActivity, TQ3XItemListOperation AOperation,
                                  int32_t AIndex) {
  FShortCutView->UpdateNotificationList(HomeActivitiesToList({AActivity}), AOperation, AIndex);
}

void TQ3XShortCutController::RemoveActivitiesOfSameEntity(const Ptr<IActivity>& AActivity,
                                                          const std::vector<Ptr<IActivity>>* APending) {
  const std::string uid = AActivity->GetActivityUID();
  std::vector<std::pair<int32_t, Ptr<IActivity>>> dropped;
  for (const Ptr<IActivity>& a : FActivities.OfEntity(AActivity->GetEntityUID()))
    if (a->GetActivityUID() != uid) dropped.emplace_back(FActivities.IndexOfObject(a), a);
  if (dropped.empty()) return;
  std::sort(dropped.begin(), dropped.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
  // Each shown one goes at its place in the view as it is after the
  // deletes before it.
  int32_t gone = 0;
  for (const auto& [index, a] : dropped) {
    FActivities.RemoveAt(FActivities.IndexOfObject(a));
    const bool pending = APending && std::find(APending->begin(), APending->end(), a) != APending->end();
    if (!pending) Tell(a, TQ3XItemListOperation::Delete, index - gone++);
  }
  Changed();
}

void TQ3XShortCutController::PageArrived(const Ptr<IActivityFeed>& AFeed) {
  TQ3XItemListOperation operation = TQ3XItemListOperation::Add;
  const bool first = AFeed->GetRequestDate().Value == 0;
  if (first) {
    FActivities.Clear();
    operation = TQ3XItemListOperation::New;
  }
  rest_activities::TActivities items = AFeed->GetItems();
  if (items.size() > static_cast<size_t>(kHomeNotificationPageSize)) {
    LogHook()->LogWarning(this, Format("Notification page of %d items: the items after %d are dropped",
                                       static_cast<int32_t>(items.size()), kHomeNotificationPageSize));
    items.resize(kHomeNotificationPageSize);
  }
  // The page's objects not yet sent to the view, at the tail of the list.
  std::vector<Ptr<IActivity>> pending;
  for (const Ptr<IActivity>& a : items) {
    if (!a) continue;
    RemoveActivitiesOfSameEntity(a, &pending);
    const int32_t listed = FActivities.IndexOfUID(a);
    if (listed >= 0) {
      // The same activity again (a cursor that includes the oldest one
      // shown): it takes the place of its entry.
      const Ptr<IActivity> old = FActivities.At(listed);
      const auto at = std::find(pending.begin(), pending.end(), old);
      if (at != pending.end()) {
        *at = a;
        FActivities.RemoveAt(listed);
        FActivities.Append(a);
      } else {
        ReplaceActivity(listed, a);
      }
      continue;
    }
    FActivities.Append(a);
    pending.push_back(a);
  }
  std::vector<Ptr<IActivity>> shown;
  for (const Ptr<IActivity>& a : items)
    if (a && std::find(pending.begin(), pending.end(), a) != pending.end() && FActivities.Holds(a) &&
        std::find(shown.begin(), shown.end(), a) == shown.end())
      shown.push_back(a);
  if (first)
    Changed();
  else if (shown.empty())
    FPagingExhausted = true;
  else
    Changed();
  FShortCutView->UpdateNotificationList(HomeActivitiesToList(shown), operation, -1);
}

void TQ3XShortCutController::InsertActivity(const Ptr<IActivity>& AActivity) {
  Tell(AActivity, TQ3XItemListOperation::Insert, FActivities.InsertSorted(AActivity));
  Changed();
}

void TQ3XShortCutController::ReplaceActivity(int32_t AIndex, const Ptr<IActivity>& AActivity) {
  const int32_t at = FActivities.ReplaceAt(AIndex, AActivity);
  if (at == AIndex) {
    Tell(AActivity, TQ3XItemListOperation::Update, at);
  } else {
    // Its date moved it: the row goes from its old place to its new one.
    Tell(AActivity, TQ3XItemListOperation::Delete, AIndex);
    Tell(AActivity, TQ3XItemListOperation::Insert, at);
  }
  Changed();
}

void TQ3XShortCutController::RemoveActivityAt(int32_t AIndex) {
  const Ptr<IActivity> a = FActivities.At(AIndex);
  FActivities.RemoveAt(AIndex);
  Tell(a, TQ3XItemListOperation::Delete, AIndex);
  Changed();
}

void TQ3XShortCutController::BusMessageReceived(const IInterfacePtr& APayLoad,
                                                const std::string& ASourceChannel) {
  Q3X_ASSERT(IsMainThread(), "TQ3XShortCutController.BusMessageReceived");
  if (IsFinalized() || !FShortCutView) return;
  if (ASourceChannel == cBusChannel_QMDSComMgr_Websocket_IsConnected) {
    const Ptr<IQ3XBoolean> connected = Query<IQ3XBoolean>(APayLoad);
    if (!connected) return;
    FShortCutView->SetErrorMessage(connected->GetValue() ? std::string()
                                                         : GetRSText("RS_WEBSOCKET_DISCONNECTED"));
    return;
  }
  if (ASourceChannel == cBusChannel_Activity_Infos) {
    if (const Ptr<IActivitiesInfo> infos = Query<IActivitiesInfo>(APayLoad))
      FShortCutView->UpdateUnreadNotificationsCount(infos->GetNbActivitiesNotRead());
    return;
  }
  if (ASourceChannel == cBusChannel_QMDSComMgr_Websocket_READ_ACTIVITY) {
    const Ptr<IReadActivity> read = Query<IReadActivity>(APayLoad);
    if (!read || read->GetReadDatetime().Value == 0) return;
    for (const std::string& entity : read->GetEntitiesUID()) {
      int32_t index = -1;
      for (const Ptr<IActivity>& a : FActivities.OfEntity(entity)) {
        const int32_t i = FActivities.IndexOfObject(a);
        if (index < 0 || i < index) index = i;
      }
      if (index < 0) continue;
      FActivities.At(index)->SetReadDatetime(read->GetReadDatetime());
      RemoveActivityAt(index);
    }
    return;
  }
  if (ASourceChannel == cBusChannel_QMDSComMgr_SET_CONVERSATION_REFRESH) {
    const Ptr<IQ3XInt64> conversation = Query<IQ3XInt64>(APayLoad);
    if (!conversation || conversation->GetValue() < 0) return;
    const std::vector<Ptr<IActivity>> rows = FActivities.Items();
    for (const Ptr<IActivity>& a : rows) {
      if (a->GetType() != rest_activities::TActivityType::MESSAGE) continue;
      const Ptr<IMessageActivityData> data = Query<IMessageActivityData>(a->GetData());
      if (data && data->GetType() == rest_activities::TMessageActivityType::NEW &&
          data->GetConversationId() == conversation->GetValue())
        FActivityCommonController->SetRead({IInterfacePtr(a)}, true, nullptr);
    }
    return;
  }
  const Ptr<IActivity> activity = Query<IActivity>(APayLoad);
  Q3X_ASSERT(activity != nullptr, "IActivity");
  if (!activity) return;
  if (ASourceChannel == cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY) {
    RemoveActivitiesOfSameEntity(activity);
    if (activity->GetReadDatetime().Value != 0) return;
    const int32_t index = FActivities.IndexOfUID(activity);
    if (index >= 0)
      ReplaceActivity(index, activity);
    else
      InsertActivity(activity);
  } else if (ASourceChannel == cBusChannel_Activity_SetRead_True ||
             ASourceChannel == cBusChannel_Activity_Delete) {
    const int32_t index = FActivities.IndexOfUID(activity);
    if (index >= 0) RemoveActivityAt(index);
  } else if (ASourceChannel == cBusChannel_Activity_SetRead_False) {
    const int32_t index = FActivities.IndexOfUID(activity);
    if (index >= 0)
      ReplaceActivity(index, activity);
    else if (FActivities.Count() == 0)
      FetchNotifications();
    else if (HomeActivityKey(activity->GetCreationDatetime()) > HomeActivityKey(GetLastActivityDate()))
      InsertActivity(activity);
  }
}

void TQ3XShortCutController::ClickOnItem(const IInterfacePtr& AItemData, int32_t AClickedControl) {
  FActivityCommonController->ClickOnItem(AItemData, AClickedControl, nullptr);
}

void TQ3XShortCutController::SetRead(const std::vector<IInterfacePtr>& AActivities) {
  std::vector<IInterfacePtr> activities = AActivities;
  if (activities.empty())
    for (const Ptr<IActivity>& a : FActivities.Items()) activities.push_back(IInterfacePtr(a));
  if (activities.empty()) return;
  FActivityCommonController->SetRead(activities, true, nullptr);
}

}  // namespace q3x
