/*
 * Feeds the sharing panel from a timer: a refresh stops the timer, asks the lister for entries,
 * hands them to the view and starts the timer again, so the interval runs from the end of one
 * refresh. A chosen entry goes through Share, which stops the timer, queues RequestShare on the
 * main thread and closes the second stage. Refresh and RequestShare use one busy flag, so neither
 * runs inside the other. The weakly held collaborators are looked up at each use and may be gone
 * by then.
 */
#include "Client/Src/UI/Scene/SharingSelection/Impl/Q3XSharingSelectionSceneControllerImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x {

// Null counts as an empty list, so the two compare equal. Order matters: the same windows in
// another order are a difference, and so is an entry that is no sharing description.
bool SameSharingLists(const Ptr<IQ3XInterfaceList>& ALeft, const Ptr<IQ3XInterfaceList>& ARight) {
  const int32_t count = ALeft ? ALeft->GetCount() : 0;
  if (count != (ARight ? ARight->GetCount() : 0)) return false;
  for (int32_t i = 0; i < count; ++i) {
    const Ptr<IQ3XSharingInfos> left = Query<IQ3XSharingInfos>(ALeft->Get(i));
    const Ptr<IQ3XSharingInfos> right = Query<IQ3XSharingInfos>(ARight->Get(i));
    if (!left || !right || !left->IsSame(right)) return false;
  }
  return true;
}

TQ3XSharingSelectionSceneController::TQ3XSharingSelectionSceneController(
    const Ptr<IQ3XStageController>& AStageController,
    const Ptr<IQ3XSharingSelectionSceneView>& ASharingSelectionSceneView,
    const Ptr<IQ3XInMeetingContentManager>& AInMeetingContentManager,
    const Ptr<IQ3XInMeetingController>& AInMeetingController,
    const Ptr<IQ3XSharablesLister>& ASharablesLister,
    std::unique_ptr<TQ3XUITimer> ARefreshApplicationListTimer, bool AWaylandShareAllowed) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Q3X_ASSERT(ASharingSelectionSceneView != nullptr, "sssv");
  Q3X_ASSERT(AInMeetingContentManager != nullptr, "imcm");
  Q3X_ASSERT(AInMeetingController != nullptr, "imc");
  Q3X_ASSERT(ASharablesLister != nullptr, "sl");
  Q3X_ASSERT(ARefreshApplicationListTimer != nullptr, "ralt");
  FStageController = WeakRef(AStageController);
  FSharingSelectionSceneView = ASharingSelectionSceneView;
  FInMeetingContentManager = WeakRef(AInMeetingContentManager);
  FInMeetingController = WeakRef(AInMeetingController);
  FSharablesLister = ASharablesLister;
  FRefreshApplicationListTimer = std::move(ARefreshApplicationListTimer);
  FLastSharedApplicationList = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  FRefreshApplicationListTimer->SetEnabled(false);
  FRefreshApplicationListTimer->SetInterval(kSharingSelectionFirstRefreshMs);
  // The handler captures a bare pointer, which holds because the controller owns the timer and its
  // destructor releases it first.
  FRefreshApplicationListTimer->SetOnTimer([this](TObject*) { Refresh(); });
  if (qzt_is_wayland_session()) {
    FSharingSelectionSceneView->DisableSharingSelectionOnWayland();
    // The desktop's dialog would let the user share whatever the features
    // and the meeting's rights say: only a user who may share is asked.
    if (AWaylandShareAllowed && MayShare()) {
      // The counter is raised before use, so the first request carries "Share 1" and "1".
      const std::string n = std::to_string(++FShareCount);
      Share(MakeAs<IQ3XSharingInfos, TQ3XSharingInfos>(stApplication, "Share " + n, n, std::string(), nullptr,
                                                       false));
    }
  }
}

TQ3XSharingSelectionSceneController::~TQ3XSharingSelectionSceneController() {
  FRefreshApplicationListTimer.reset();
  FSharingSelectionSceneView.reset();
  FSharablesLister.reset();
}

// Answers false when the content manager is gone or has no rights manager, so an unknown right
// counts as none.
bool TQ3XSharingSelectionSceneController::MayShare() {
  Ptr<IQ3XInMeetingContentManager> manager;
  if (!WeakRefGetAs(FInMeetingContentManager, manager)) return false;
  const Ptr<IQ3XInMeetingRightsManager> rights = manager->GetInMeetingRightsManager();
  return rights && rights->GetMyRights().Contains(crCanShare);
}

void TQ3XSharingSelectionSceneController::Activate() {
  FRefreshApplicationListTimer->SetEnabled(true);
  Refresh();
}

void TQ3XSharingSelectionSceneController::Deactivate() { FRefreshApplicationListTimer->SetEnabled(false); }

void TQ3XSharingSelectionSceneController::Back() {
  Ptr<IQ3XStageController> stage;
  if (WeakRefGetAs(FStageController, stage)) stage->PopScene();
}

void TQ3XSharingSelectionSceneController::Refresh() {
  if (IsFinalized() || !FSharingSelectionSceneView) return;
  FRefreshApplicationListTimer->SetEnabled(false);
  // Reached from inside a running share or refresh: this tick does no work and just arms the timer
  // to try again later.
  if (FScreenCaptureBusy) {
    FRefreshApplicationListTimer->SetEnabled(true);
    return;
  }
  // The controller stays alive while the lists are made and shown.
  Ptr<TQ3XSharingSelectionSceneController> self(this);
  FScreenCaptureBusy = true;
  Ptr<IQ3XInterfaceList> sent;
  Ptr<IQ3XInMeetingContentManager> manager;
  if (WeakRefGetAs(FInMeetingContentManager, manager)) sent = manager->GetSharingsSentList();
  // Lets go of the manager before the captures, so that they do not prolong its life.
  manager.reset();
  if (!sent) sent = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  try {
    if (FFirstRefresh) {
      FSharingSelectionSceneView->UpdateDesktopList(FSharablesLister->GetDesktopList(sent));
      FRefreshApplicationListTimer->SetInterval(kSharingSelectionRefreshMs);
      // Cleared last, so if making or showing the desktop list throws, a later refresh makes it
      // again.
      FFirstRefresh = false;
    }
    const Ptr<IQ3XInterfaceList> applications = FSharablesLister->GetApplicationList(sent);
    if (!SameSharingLists(applications, FLastSharedApplicationList) || sent->GetCount() == 0)
      FSharingSelectionSceneView->UpdateApplicationList(applications);
    FLastSharedApplicationList = applications;
  } catch (...) {
    // Left set, the flag would turn later ticks into mere re-arming and make RequestShare queue
    // itself over and over.
    FScreenCaptureBusy = false;
    throw;
  }
  FScreenCaptureBusy = false;
  // Checked again because a nested main loop may have finalized the controller during the
  // captures; the timer must not restart after that.
  if (!IsFinalized() && FSharingSelectionSceneView) FRefreshApplicationListTimer->SetEnabled(true);
}

// A null or already shared description, or a content manager that is gone, queues no request, but
// the second stage is closed all the same.
void TQ3XSharingSelectionSceneController::Share(const Ptr<IQ3XSharingInfos>& ASharingInfos) {
  Ptr<IQ3XInMeetingContentManager> manager;
  if (ASharingInfos && WeakRefGetAs(FInMeetingContentManager, manager) && !ASharingInfos->GetShared()) {
    FRefreshApplicationListTimer->SetEnabled(false);
    // The panel closes first: the request runs at the main thread's next
    // pass, the controller held alive until then.
    Ptr<TQ3XSharingSelectionSceneController> self(this);
    Ptr<IQ3XSharingInfos> infos = ASharingInfos;
    ForceQueue([self, infos] { self->RequestShare(infos); });
  }
  // Needed only to see that the manager still exists; RequestShare looks it up anew when it runs.
  manager.reset();
  Ptr<IQ3XInMeetingController> meeting;
  if (WeakRefGetAs(FInMeetingController, meeting)) meeting->CloseSecondStage();
}

// While the busy flag is set the request puts itself back in the queue, holding the controller and
// the description alive. It does not test IsFinalized, so a queued share still goes out if the
// controller was finalized in the meantime.
void TQ3XSharingSelectionSceneController::RequestShare(const Ptr<IQ3XSharingInfos>& ASharingInfos) {
  if (FScreenCaptureBusy) {
    Ptr<TQ3XSharingSelectionSceneController> self(this);
    ForceQueue([self, ASharingInfos] { self->RequestShare(ASharingInfos); });
    return;
  }
  Ptr<IQ3XInMeetingContentManager> manager;
  if (!WeakRefGetAs(FInMeetingContentManager, manager)) return;
  FScreenCaptureBusy = true;
  try {
    manager->Share(ASharingInfos);
  } catch (...) {
    FScreenCaptureBusy = false;
    throw;
  }
  FScreenCaptureBusy = false;
}

// The base goes first so that IsFinalized already holds while the timer stops and the view is
// finalized; a Refresh arriving from there returns at once.
void TQ3XSharingSelectionSceneController::Finalize() {
  if (IsFinalized()) return;
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FRefreshApplicationListTimer->SetEnabled(false);
  FinalizeIntf(FSharingSelectionSceneView);
}

}  // namespace q3x
