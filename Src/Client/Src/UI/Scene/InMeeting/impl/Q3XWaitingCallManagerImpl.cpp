/*
 * Turns changes in the attendee list into tiles pushed on or removed from the stage. Update stores
 * an answer and passes it to CheckAttendees, which compares it with the previous list and calls
 * AddWaitingCall or RemoveWaitingCall. Three paths lead to a removal: a changed list, a connection
 * reported by the user list, and a tile's own ElapsedTime call. The attendee's full name is the
 * key on all of them, so it has to equal the nickname reported on connection. After Finalize these
 * entry points do nothing.
 */
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XWaitingCallManagerImpl.h"

#include <algorithm>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

// The marks are matched case-sensitively anywhere in the name: "Lobby Room SIP" counts, "Meeting
// Room" does not. An empty name does not count.
bool IsRoomOrPhoneName(const std::string& AName) {
  for (const char* mark : {"Room H.323", "Room SIP", "Phone"})
    if (AName.find(mark) != std::string::npos) return true;
  return false;
}

TQ3XWaitingCallManager::TQ3XWaitingCallManager(
    const Ptr<IQ3XBrivelStageController>& ABrivelStageController,
    const Ptr<IQ3XAsyncServicePeriodicOperation>& AMeetingService,
    const Ptr<IQ3XMulticastCadencerController>& AMeetingInfoRefreshCadencer,
    const Ptr<IQ3XConnectedUserList>& AConnectedUserList) {
  Q3X_ASSERT(ABrivelStageController != nullptr, "msc");
  FBrivelStageController = WeakRef(ABrivelStageController);
  Q3X_ASSERT(AMeetingService != nullptr, "ms");
  FMeetingService = AMeetingService;
  Q3X_ASSERT(AMeetingInfoRefreshCadencer != nullptr, "mirc");
  FMeetingInfoRefreshCadencer = AMeetingInfoRefreshCadencer;
  FMeetingService->AddObserver(Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)), true);
  Q3X_ASSERT(AConnectedUserList != nullptr, "cul");
  FConnectedUserList = AConnectedUserList;
  FConnectedUserList->RegisterChangeListener(
      Ptr<IQ3XConnectedUserChangeAware>(static_cast<IQ3XConnectedUserChangeAware*>(this)));
}

void TQ3XWaitingCallManager::Update(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XWaitingCallManager.Update");
  if (IsFinalized()) return;
  IQ3XMeetingFullInfosPtr infos;
  // Answers of another type stop here, so FMeetingInfos keeps the last full answer and is set
  // whenever CheckAttendees reads it.
  if (!Supports<IQ3XMeetingFullInfos>(AObservable, infos)) return;
  FMeetingInfos = infos;
  CheckAttendees();
}

void TQ3XWaitingCallManager::CheckAttendees() {
  std::vector<IQ3XUserInfosPtr> attendees;
  std::vector<std::string> emails;
  if (const Ptr<IQ3XInterfaceList> list = FMeetingInfos->GetAttendees()) {
    const int32_t count = list->GetCount();
    attendees.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
      if (IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(list->Get(i))) {
        emails.push_back(user->GetEmail());
        attendees.push_back(std::move(user));
      }
  }
  // Emails are compared in order, so a reordered list counts as changed. Without this return, a
  // tile removed because its time ran out would come back with the next periodic answer. It also
  // means that a room that hangs up gets no new tile until the list changes.
  if (emails == FAttendeesList) return;
  FAttendeesList = std::move(emails);
  for (const IQ3XUserInfosPtr& attendee : attendees) {
    const std::string name = attendee->GetFullName();
    if (!IsRoomOrPhoneName(name)) continue;
    const bool connected = FConnectedUserList->IsUserConnected(name);
    const bool shown = FindWaitingCall(name) != nullptr;
    // A room still not connected keeps its tile: it goes when the room
    // connects or when the tile's own waiting time is over.
    if (!connected && !shown)
      AddWaitingCall(name);
    else if (connected && shown)
      RemoveWaitingCall(name);
  }
}

void TQ3XWaitingCallManager::AddWaitingCall(const std::string& AName) {
  Ptr<IQ3XBrivelStageController> stage;
  if (!WeakRefGetAs(FBrivelStageController, stage)) return;
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("Nickname", Make<TQ3XString>(AName));
  model->AddSceneModel(kBrivelElementIDModel, Make<TQ3XString>(AName));
  const Ptr<IQ3XSceneController> scene = stage->PushScene(kWaitingCallSceneName, model, false);
  stage->UpdateBrivelViews();
  Ptr<IQ3XWaitingCallController> tile;
  if (!Supports<IQ3XWaitingCallController>(scene, tile)) return;
  // The tile reports back through ElapsedTime, passing the nickname that RemoveWaitingCall then
  // looks up.
  tile->SetElaspedTimeWaitinCall(
      Ptr<IQ3XElapsedTimeWaitingCall>(static_cast<IQ3XElapsedTimeWaitingCall*>(this)));
  FWaitingCallSceneList.push_back(tile);
}

Ptr<IQ3XWaitingCallController> TQ3XWaitingCallManager::FindWaitingCall(const std::string& AName) {
  for (const Ptr<IQ3XWaitingCallController>& tile : FWaitingCallSceneList)
    if (tile->GetNickName() == AName) return tile;
  return nullptr;
}

void TQ3XWaitingCallManager::RemoveWaitingCall(const std::string& AName) {
  // This is a copy of the pointer, not a reference into the list, so the tile stays alive until
  // the erase below, which compares by pointer.
  const Ptr<IQ3XWaitingCallController> tile = FindWaitingCall(AName);
  if (!tile) return;
  Ptr<IQ3XBrivelStageController> stage;
  if (!WeakRefGetAs(FBrivelStageController, stage)) return;
  stage->RemoveScene(Ptr<IQ3XSceneController>(tile));
  FinalizeIntf(tile);
  std::erase(FWaitingCallSceneList, tile);
}

void TQ3XWaitingCallManager::ElapsedTime(const std::string& ANickName) {
  if (!IsFinalized()) RemoveWaitingCall(ANickName);
}

// Connections of rooms without a tile need no check here, as RemoveWaitingCall returns when it
// finds none.
void TQ3XWaitingCallManager::UserConnected(int32_t, const std::string& ANickName, bool) {
  if (!IsFinalized() && IsRoomOrPhoneName(ANickName)) RemoveWaitingCall(ANickName);
}

// A departure brings no tile back; new tiles come from CheckAttendees alone.
void TQ3XWaitingCallManager::UserDisconnected(int32_t) {}

std::vector<std::string> TQ3XWaitingCallManager::WaitingNickNames() {
  std::vector<std::string> names;
  for (const Ptr<IQ3XWaitingCallController>& tile : FWaitingCallSceneList)
    names.push_back(tile->GetNickName());
  return names;
}

void TQ3XWaitingCallManager::Finalize() {
  if (IsFinalized()) return;
  // The base goes first, so a callback that arrives during the teardown below finds the manager
  // finalized and returns.
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FMeetingService->RemoveObserver(Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)));
  FinalizeIntf(FMeetingService);
  FMeetingInfoRefreshCadencer->AskToTerminate();
  // Connections after the meeting's end are no longer this manager's.
  FConnectedUserList->UnregisterChangeListener(
      Ptr<IQ3XConnectedUserChangeAware>(static_cast<IQ3XConnectedUserChangeAware*>(this)));
}

}  // namespace q3x
