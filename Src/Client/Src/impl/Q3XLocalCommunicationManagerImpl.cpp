/*
 * Turns changes in who talks with whom into what the local user sees and hears about.
 * CommunicationChanged is the centre: it builds or removes the bubble view when the meeting kind
 * changes, tells the listeners whether the local session is in a group, then gives the tiles their
 * group ids. OnRightsChange maintains FCanEnterComm, which EnterInComm consults, and may take the
 * user out of a group. Init has to follow construction, as it registers for both kinds of event;
 * Finalize undoes that and removes the bubble view.
 */
#include "Client/Src/impl/Q3XLocalCommunicationManagerImpl.h"

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/impl/Q3XBrivelStageListImpl.h"
#include "Packages/UI/impl/Q3XBrivelStageViewImpl.h"
#include "Packages/UI/impl/Q3XBubbleLayoutManagerImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x {

// The collaborators are checked before they are stored, so the other methods can rely on them
// until Finalize clears some of them.
TQ3XLocalCommunicationManager::TQ3XLocalCommunicationManager(
    int32_t ALocalSessionID, const Ptr<IQ3XCommunicationManager>& ACommunicationMangager,
    const Ptr<IQ3XBrivelStageController>& ABrivelStageController,
    const Ptr<IQ3XFmxStageView>& ABubbleStageView, const Ptr<IQ3XBubbleGroupColors>& ABubbleGroupColors,
    const Ptr<IQ3XInMeetingRightsManager>& AInMeetingRightsManager)
    : FLocalSessionID(ALocalSessionID) {
  Q3X_ASSERT(ACommunicationMangager != nullptr, "nac");
  Q3X_ASSERT(ABrivelStageController != nullptr, "nam");
  Q3X_ASSERT(ABubbleStageView != nullptr, "nbsv");
  Q3X_ASSERT(ABubbleGroupColors != nullptr, "nbsv");
  Q3X_ASSERT(AInMeetingRightsManager != nullptr, "imrm");
  FCommunicationManager = ACommunicationMangager;
  FBrivelStageController = ABrivelStageController;
  FBubbleStageView = ABubbleStageView;
  FBubbleGroupColors = ABubbleGroupColors;
  FInMeetingRightsManager = AInMeetingRightsManager;
  // Remote calls are asked to run on the main thread because the handlers change controls and the
  // stage.
  SetRemoteCallType(rtInMainThread);
  SetRemoteCallPriority(mpHigh);
  // The bubble area stays hidden until EnterVideoPresence shows it.
  if (ui::Control* root = BubbleRoot()) root->setVisible(false);
}

// May return null, so callers test the result before using it.
ui::Control* TQ3XLocalCommunicationManager::BubbleRoot() {
  return FBubbleStageView ? FBubbleStageView->GetFmxRoot() : nullptr;
}

void TQ3XLocalCommunicationManager::SwitchMeetingKind(TQ3XMeetingKind AMeetingKind) {
  if (FCommunicationManager) FCommunicationManager->SwitchMeetingKind(AMeetingKind);
}

// Drops a request that involves the local session while it lacks the right to communicate. With
// local id 7 and FCanEnterComm false, (7, 9) is ignored but (8, 9) still goes through.
void TQ3XLocalCommunicationManager::EnterInComm(TQ3XSessionID AFirstSessionId,
                                                TQ3XSessionID ASecondSessionId) {
  if (!FCommunicationManager || !FInMeetingRightsManager) return;
  const int32_t me = FInMeetingRightsManager->GetMyID();
  if ((AFirstSessionId == me || ASecondSessionId == me) && !FCanEnterComm) return;
  FCommunicationManager->EnterInComm(AFirstSessionId, ASecondSessionId);
}

void TQ3XLocalCommunicationManager::OutOfAllComm(TQ3XSessionID AASessionId) {
  if (FCommunicationManager) FCommunicationManager->OutOfAllComm(AASessionId);
}

// Uses both managers without a null check, so it must run before Finalize.
void TQ3XLocalCommunicationManager::Init() {
  FCommunicationManager->RegisterListener(Ptr<IQ3XCommunicationListener>(this));
  FInMeetingRightsManager->RegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(this));
}

// Passes this object as the listener, so the request concerns this manager and not all who
// registered.
void TQ3XLocalCommunicationManager::NeedUpdate() {
  if (FCommunicationManager) FCommunicationManager->NeedUpdate(Ptr<IQ3XCommunicationListener>(this));
}

// Duplicates are not filtered: a listener added twice is told twice.
void TQ3XLocalCommunicationManager::RegisterListener(
    const Ptr<IQ3EventsCommunicationManagerListener>& AListener) {
  FEventsCommunicationManagerListeners.push_back(AListener);
}

// Removes the first match only, so a listener registered twice needs two calls. An unknown
// listener is ignored.
void TQ3XLocalCommunicationManager::UnRegisterListener(
    const Ptr<IQ3EventsCommunicationManagerListener>& AListener) {
  auto& list = FEventsCommunicationManagerListeners;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (SameObject(*it, AListener)) {
      // Erasing invalidates the iterator, so the loop has to end here.
      list.erase(it);
      return;
    }
}

// Changes to other attendees are ignored; only the local user's rights count here.
void TQ3XLocalCommunicationManager::OnRightsChange(const Ptr<IQ3XAttendee>& AAttendee) {
  if (!AAttendee || !FInMeetingRightsManager) return;
  const int32_t me = FInMeetingRightsManager->GetMyID();
  if (AAttendee->GetSessionID() != me) return;
  const TQ3XInMeetingRights rights = AAttendee->GetRights();
  // Either right is enough: a user who may send video but not audio can still enter. Only losing
  // both turns this false.
  FCanEnterComm = rights.Contains(crCanSendAudio) || rights.Contains(crCanSendVideo);
  // Only video presence forces the user out. FIsInComm is left alone here and changes when the
  // next CommunicationChanged reports the new groups.
  if (!FCanEnterComm && FIsInComm && FMeetingKind == cMkVideoPresence && FCommunicationManager)
    FCommunicationManager->OutOfAllComm(me);
}

// Builds the bubble view and its layout manager afresh each time the mode is entered. The layout
// manager plays two parts: it arranges the view's tiles and listens to communication events. It is
// registered before CommunicationChanged announces the new kind, so it hears that announcement
// too.
void TQ3XLocalCommunicationManager::EnterVideoPresence() {
  auto layout = Make<TQ3XBubbleLayoutManager>();
  FBubbleLayoutManager = Ptr<IQ3EventsCommunicationManagerListener>(layout);
  auto stageList =
      MakeAs<IQ3XBrivelStageList, TQ3XBrivelStageList>(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>());
  FBubbleBrivelStageView = MakeAs<IQ3XBrivelStageView, TQ3XBrivelStageView>(
      Ptr<IQ3XStageView>(FBubbleStageView), stageList, Ptr<IBrivelLayoutManager>(layout),
      TQ3XBrivelKindOfView::Bubble);
  RegisterListener(FBubbleLayoutManager);
  FBrivelStageController->AddView(FBubbleBrivelStageView);
  if (ui::Control* root = BubbleRoot()) root->setVisible(true);
  // Tiles already outside the local group move to the new view now, not at
  // the next change of some tile.
  FBrivelStageController->UpdateBrivelViews();
}

// Undoes EnterVideoPresence. The null tests let it run when the mode was never entered, as
// Finalize may do. The layout manager is unregistered before the new kind is announced, so it does
// not hear of it.
void TQ3XLocalCommunicationManager::LeaveVideoPresence() {
  if (ui::Control* root = BubbleRoot()) root->setVisible(false);
  if (FBubbleBrivelStageView) {
    // The view leaves the stage before it is finalized, so the stage no longer deals tiles to it.
    FBrivelStageController->Remove(FBubbleBrivelStageView);
    FinalizeAndNil(FBubbleBrivelStageView);
    // The finalized view let go of its tiles: deal them to the views left.
    FBrivelStageController->UpdateBrivelViews();
  }
  if (FBubbleLayoutManager) {
    UnRegisterListener(FBubbleLayoutManager);
    FBubbleLayoutManager = nullptr;
  }
}

// Handles the kind first, then the local session's membership, because the bubble view must exist
// before tiles are given a mode. A listener removed during a round is still told in that round,
// but not in the next.
void TQ3XLocalCommunicationManager::CommunicationChanged(TQ3XMeetingKind AMeetingKind,
                                                         const Ptr<IQ3XGroupList>& AGroupList) {
  if (IsFinalized() || !AGroupList) return;
  // A copy: a listener may register or unregister while it is told.
  auto listeners = [this] { return FEventsCommunicationManagerListeners; };
  // Moving between two kinds other than video presence touches no view and only tells the
  // listeners.
  if (AMeetingKind != FMeetingKind) {
    if (AMeetingKind == cMkVideoPresence)
      EnterVideoPresence();
    else if (FMeetingKind == cMkVideoPresence)
      LeaveVideoPresence();
    // Set after the branches above, which need the old kind, and before the listeners run, so that
    // one calling back finds the new kind in place.
    FMeetingKind = AMeetingKind;
    for (const auto& l : listeners()) l->MeetingKindChanged(AMeetingKind);
  }
  // Null means that the local session belongs to no group.
  if (const Ptr<IQ3XGroup> group = AGroupList->GetGroupBySession(FLocalSessionID)) {
    FIsInComm = true;
    for (const auto& l : listeners()) l->InComm();
    EnableOrDisableCommunication(AGroupList, group->GetGroupId());
    return;
  }
  FIsInComm = false;
  // A listener that throws must not leave tiles in their old groups: they are updated first and
  // the exception then goes on to the caller.
  try {
    for (const auto& l : listeners()) l->OutOfComm();
  } catch (...) {
    DisableCommunicationWithAllSession(AGroupList);
    throw;
  }
  DisableCommunicationWithAllSession(AGroupList);
}

// Collects the stage's scenes that support video presence and skips the rest. The callers change
// modes from this list, so a tile that moves between views does not disturb the index loop over
// the stage.
std::vector<Ptr<IQ3XVideoPresence>> TQ3XLocalCommunicationManager::VideoPresenceTiles() {
  std::vector<Ptr<IQ3XVideoPresence>> tiles;
  if (!FBrivelStageController) return tiles;
  const int32_t n = FBrivelStageController->Count();
  for (int32_t i = 0; i < n; ++i)
    if (Ptr<IQ3XVideoPresence> tile = Query<IQ3XVideoPresence>(FBrivelStageController->GetSceneByIndex(i)))
      tiles.push_back(tile);
  return tiles;
}

// Returns one entry per tile in the same order, null where the session has no group, so callers
// can pair the two lists by index. Colours are updated once for all ids before any tile changes
// mode. For tiles in group 2, group 2 and no group, the ids are 2, 2 and the result is group,
// group, null.
std::vector<Ptr<IQ3XGroup>> TQ3XLocalCommunicationManager::UpdateGroupsId(
    const std::vector<Ptr<IQ3XVideoPresence>>& ATiles, const Ptr<IQ3XGroupList>& AGroupList,
    const char* ALogLine) {
  std::vector<Ptr<IQ3XGroup>> groups;
  IQ3XGroupIds ids;
  for (const Ptr<IQ3XVideoPresence>& tile : ATiles) {
    Ptr<IQ3XGroup> group = AGroupList->GetGroupBySession(tile->SessionID());
    // A group with id -1 is left out of the colours but stays in the result.
    if (group && group->GetGroupId() != -1) {
      ids.push_back(group->GetGroupId());
      LogHook()->LogDebug(this, ALogLine, {group->GetGroupId()});
    }
    groups.push_back(std::move(group));
  }
  FBubbleGroupColors->UpdateGroupsId(ids);
  return groups;
}

// Tiles in the local user's group leave video presence mode; the others enter it with their own
// group id, or -1 without a group. If the local group is 3, tiles in groups 3, 4 and none get
// disable(3), enable(4) and enable(-1).
void TQ3XLocalCommunicationManager::EnableOrDisableCommunication(const Ptr<IQ3XGroupList>& AGroupList,
                                                                 int32_t AGroupIdOfLocalUser) {
  LogHook()->LogDebug(this,
                      "TQ3XLocalCommunicationManager EnableOrDisableCommunication GroupIdOfLocalUser %d",
                      {AGroupIdOfLocalUser});
  const std::vector<Ptr<IQ3XVideoPresence>> tiles = VideoPresenceTiles();
  const std::vector<Ptr<IQ3XGroup>> groups =
      UpdateGroupsId(tiles, AGroupList, "EnableOrDisableCommunication Add GroupId %d");
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (!groups[i])
      tiles[i]->EnableVideoPresenceMode(-1);
    else if (groups[i]->GetGroupId() == AGroupIdOfLocalUser)
      tiles[i]->DisableVideoPresenceMode(AGroupIdOfLocalUser);
    else
      tiles[i]->EnableVideoPresenceMode(groups[i]->GetGroupId());
  }
}

// With the local user in no group, no tile can share one with them, so the tiles all enter video
// presence mode.
void TQ3XLocalCommunicationManager::DisableCommunicationWithAllSession(const Ptr<IQ3XGroupList>& AGroupList) {
  LogHook()->LogDebug(this, "TQ3XLocalCommunicationManager DisableCommunicationWithAllSession");
  const std::vector<Ptr<IQ3XVideoPresence>> tiles = VideoPresenceTiles();
  const std::vector<Ptr<IQ3XGroup>> groups =
      UpdateGroupsId(tiles, AGroupList, "DisableCommunicationWithAllSession add GroupId = %d");
  for (size_t i = 0; i < tiles.size(); ++i)
    tiles[i]->EnableVideoPresenceMode(groups[i] ? groups[i]->GetGroupId() : -1);
}

// Unregisters before the pointers are cleared, since the calls need them. LeaveVideoPresence uses
// the stage controller, so it must also come before that pointer is dropped. A second call finds
// the pointers null and skips these steps.
void TQ3XLocalCommunicationManager::Finalize() {
  TQ3XUserFinalizableRemotableObject::Finalize();
  if (FCommunicationManager) FCommunicationManager->UnregisterListener(Ptr<IQ3XCommunicationListener>(this));
  if (FInMeetingRightsManager)
    FInMeetingRightsManager->UnRegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(this));
  // The stage may outlive this manager: it must not keep the bubble view.
  if (FBrivelStageController) LeaveVideoPresence();
  FCommunicationManager = nullptr;
  FBrivelStageController = nullptr;
  FInMeetingRightsManager = nullptr;
}

}  // namespace q3x
