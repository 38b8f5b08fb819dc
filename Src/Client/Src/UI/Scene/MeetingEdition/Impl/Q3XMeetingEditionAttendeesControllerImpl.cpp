/*
 * Runs the invite page of the meeting editor: it changes the attendees and organizers directly in
 * the meeting record, has the helper and the view show the result, and sends the record to the
 * server. Initialize sets up the services, Activate then loads the contacts, and Finalize detaches
 * the page. Server requests run through FPendingOperations and answer to Update,
 * Update_GetMakeCall or Update_PushScene, depending on the observer given at the start. When the
 * user moves to another page, the record is first validated by the server, and only a good answer
 * pushes the next scene.
 */
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionAttendeesControllerImpl.h"

#include <unordered_map>

#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEdition.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionGeneral.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingRecurrenceController.h"
#include "Client/Src/UI/Scene/Q3XSpecialContactsUtils.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMethod2Observer.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "WebServices/Q3XWebServiceResult.h"
#include "WebServices/RESTContacts.h"

namespace q3x {

namespace {

// What one batch changes, kept in indexes so that each step costs the same
// whatever the list sizes; Commit writes the removals back in one pass.
struct TAttendeesBatch {
  // The attendee list is the record's own, so additions show there at once, while the organizers
  // are a copy that reaches the record only through Commit.
  explicit TAttendeesBatch(const IQ3XMeetingEditingInfosPtr& AMeeting)
      : Meeting(AMeeting),
        Attendees(AMeeting->GetAttendees()),
        Index(Attendees),
        Organizers(AMeeting->GetOrganizersEmails()),
        Moderators(Organizers) {}

  // The count of attendees of each exact e-mail (made when first needed).
  std::unordered_map<std::string, int32_t>& ExactCounts() {
    // Counting once is enough because a batch runs a single action: no attendee is added while
    // removals are being counted. The letter case matters in these keys.
    if (!FCountsMade) {
      FCountsMade = true;
      if (Attendees)
        for (int32_t i = 0; i < Attendees->GetCount(); ++i)
          if (const IQ3XUserInfosPtr u = Query<IQ3XUserInfos>(Attendees->Get(i)))
            ++FExactCounts[u->GetEmail()];
    }
    return FExactCounts;
  }

  // Removes, for each e-mail, as many first matches as were asked for, as
  // the record's and the array's own removals one by one would have.
  void Commit() {
    // With the attendees a, b, a and one removal asked for a, the first a is dropped and b, a
    // remain in their order.
    if (!RemovedAttendees.empty() && Attendees) {
      std::vector<IInterfacePtr> kept;
      kept.reserve(size_t(Attendees->GetCount()));
      for (int32_t i = 0; i < Attendees->GetCount(); ++i) {
        const IInterfacePtr item = Attendees->Get(i);
        const IQ3XUserInfosPtr u = Query<IQ3XUserInfos>(item);
        // An entry that is not a user cannot match an e-mail and is kept.
        if (u) {
          const auto it = RemovedAttendees.find(u->GetEmail());
          if (it != RemovedAttendees.end() && it->second > 0) {
            --it->second;
            continue;
          }
        }
        kept.push_back(item);
      }
      // The same list object is emptied and refilled, so references held to it see the new
      // content.
      Attendees->Clear();
      for (const IInterfacePtr& item : kept) Attendees->Add(item);
    }
    if (!RemovedOrganizers.empty()) {
      std::vector<std::string> kept;
      kept.reserve(Organizers.size());
      for (const std::string& e : Organizers) {
        // Organizers are matched without regard to ASCII letter case, so the keys of
        // RemovedOrganizers have to be lower-case already.
        const auto it = RemovedOrganizers.find(AsciiLowerCopy(e));
        if (it != RemovedOrganizers.end() && it->second > 0) {
          --it->second;
          continue;
        }
        kept.push_back(e);
      }
      Organizers = std::move(kept);
    }
    // One write covers additions and removals alike. It depends on the flag: a caller that changes
    // Organizers or RemovedOrganizers without setting OrganizersChanged loses the change.
    if (OrganizersChanged) Meeting->SetOrganizersEmails(Organizers);
  }

  // Members are initialized in the order of declaration: Index reads Attendees and Moderators
  // reads Organizers, so each source has to stay above the member built from it.
  IQ3XMeetingEditingInfosPtr Meeting;
  Ptr<IQ3XInterfaceList> Attendees;
  TQ3XAttendeeEmailIndex Index;
  std::vector<std::string> Organizers;
  // Kept current during the batch, unlike the record, so a user met twice is added or removed as a
  // moderator just once.
  TQ3XEmailSet Moderators;
  std::unordered_map<std::string, int32_t> RemovedAttendees;   // by exact e-mail
  std::unordered_map<std::string, int32_t> RemovedOrganizers;  // by lower-case e-mail
  bool OrganizersChanged = false;

 private:
  // A separate flag, since an empty map is also a valid result of counting.
  bool FCountsMade = false;
  std::unordered_map<std::string, int32_t> FExactCounts;
};

}  // namespace

// Each collaborator except the update target is required and asserted. The page is put in its
// waiting state here; setting up the services is left to Initialize.
TQ3XMeetingEditionAttendeesController::TQ3XMeetingEditionAttendeesController(
    const IQ3XAttendeesSelectionControllerHelperPtr& AHelper,
    const Ptr<IQ3XStageController>& AStageController,
    const IQ3XAttendeesSelectionViewPtr& AMeetingEditionAttendeesView,
    const Ptr<IQ3XAsyncMeetingService>& AMeetingService, const Ptr<IQ3XAsyncContactService>& AContactService,
    const Ptr<IQ3XAsyncContactRESTService>& AContactRESTService, const IQ3XMeetingEditingInfosPtr& AMeeting,
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XInteger>& AAvailableSeats,
    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations, const IQ3XUserInfosUtilPtr& AUserInfosUtil,
    const IQ3XUserFeaturesManagerPtr& AUserFeaturesManager, const Ptr<IQ3XNotifiable>& AUpdateNotifiable) {
  Q3X_ASSERT(AHelper != nullptr, "h");
  FHelper = AHelper;
  Q3X_ASSERT(AStageController != nullptr, "sc");
  // Held weakly so that the page does not keep its stage alive; use goes through Stage(), which
  // can come back empty.
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AMeetingEditionAttendeesView != nullptr, "v");
  FView = AMeetingEditionAttendeesView;
  Q3X_ASSERT(AMeetingService != nullptr, "meeting service");
  FMeetingService = AMeetingService;
  Q3X_ASSERT(AContactService != nullptr, "contact service");
  FContactService = AContactService;
  Q3X_ASSERT(AContactRESTService != nullptr, "rcs");
  FContactRESTService = AContactRESTService;
  Q3X_ASSERT(AMeeting != nullptr, "mi");
  FMeetingInfos = AMeeting;
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(AAvailableSeats != nullptr, "as");
  Q3X_ASSERT(APendingOperations != nullptr, "aso");
  FPendingOperations = APendingOperations;
  Q3X_ASSERT(AUserInfosUtil != nullptr, "uiu");
  FUserInfosUtil = AUserInfosUtil;
  Q3X_ASSERT(AUserFeaturesManager != nullptr, "snufm");
  FUserFeaturesManager = AUserFeaturesManager;
  // Only a target that supports weak references is kept. With another target or none, the field
  // stays empty and Update skips the notification.
  if (AUpdateNotifiable && Query<IQ3XWeakInterfacedObject>(AUpdateNotifiable))
    FUpdateNotifiable = WeakRef(AUpdateNotifiable);
  // The number is read once; a later change of AAvailableSeats does not reach this page.
  FAvailableSeats = AAvailableSeats->GetValue();
  FView->SetState(TQ3XAttendeesSelectionSceneState::meassWaiting);
  FView->SetAvailableSeats(FAvailableSeats);
  // Registers for page changes, which arrive in PagesetPushScene and PagesetPopScene; Finalize
  // undoes it.
  if (const Ptr<IQ3XPageSet> pageset = AStageController->GetPageset())
    pageset->AddListener(Ptr<IQ3XPageSetListener>(this));
}

TQ3XMeetingEditionAttendeesController::~TQ3XMeetingEditionAttendeesController() = default;

std::string TQ3XMeetingEditionAttendeesController::GetSceneName() { return kMeetingEditionInviteSceneName; }

// Nil once the stage is gone, so callers have to test the result.
Ptr<IQ3XStageController> TQ3XMeetingEditionAttendeesController::Stage() const {
  Ptr<IQ3XStageController> stage;
  WeakRefGetAs(FStageController, stage);
  return stage;
}

Ptr<IQ3XPageSet> TQ3XMeetingEditionAttendeesController::Pageset() const {
  const Ptr<IQ3XStageController> stage = Stage();
  return stage ? stage->GetPageset() : nullptr;
}

// Has to run before Activate, whose contact request uses the service given its connection here.
void TQ3XMeetingEditionAttendeesController::Initialize() {
  if (Pageset()) FView->LayoutAsPage();
  FContactService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  FContactRESTService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  FMeetingService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  FView->SetTitle(
      GetRSText(FMeetingInfos->GetCall() ? "RS_CALL_ATTENDEES_TITLE" : "RS_MEETING_ATTENDEES_TITLE"));
  // Only the exact text "true" turns a feature on; an empty or different value leaves it off.
  const auto on = [&](const char* AName) { return FUserFeaturesManager->GetFeatureOption(AName) == "true"; };
  FIsH323 = on("Gateway_H323_OUT");
  FIsSIP = on("Gateway_SIP_OUT");
  FIsPSTN = on("Gateway_PSTN_OUT");
  FIsDirectoryContactSearch = on("DirectoryContactSearch");
  FView->SetAllowedContactTypes(FIsSIP, FIsH323, FIsPSTN, FIsDirectoryContactSearch);
}

void TQ3XMeetingEditionAttendeesController::Activate() {
  if (IsFinalized()) return;
  // The answer arrives in Update, where the helper gets the chance to take it before it is read as
  // the result of a save.
  FPendingOperations->Start(FContactService->GetMyContactList(), Self());
  RefreshAttendees();
}

void TQ3XMeetingEditionAttendeesController::Deactivate() {
  // Finalize comes through here too, so the list is tested before use.
  if (FPendingOperations) FPendingOperations->Unlink();
}

// A user with id 0 is known by the encoded form of the address. Adding and looking up both go
// through this method, so that they compare the same text.
std::string TQ3XMeetingEditionAttendeesController::AttendeeEmail(const IQ3XUserInfosPtr& AUser) {
  return AUser->GetUserId() == 0 ? EncodeSpecialContactAddress(AUser->GetEmail()) : AUser->GetEmail();
}

bool TQ3XMeetingEditionAttendeesController::IsMe(const IQ3XUserInfosPtr& AUser) const {
  const std::string mine = FConnectInfos->GetEmail();
  const std::string theirs = AUser->GetEmail();
  // Two empty addresses are not a match; otherwise, with no own address known, a contact without
  // e-mail would pass for the signed-in user.
  return !mine.empty() && !theirs.empty() && SameTextAscii(mine, theirs);
}

// Reads the record afresh, so changes have to be written to it before this call.
void TQ3XMeetingEditionAttendeesController::RefreshAttendees() {
  FHelper->RefreshAttendeesList(FMeetingInfos->GetAttendees(), FMeetingInfos->GetOrganizersEmails(),
                                FConnectInfos->GetEmail());
  FView->SetAvailableSeats(SeatsLeft());
}

// ANoUpdateList avoids the full refresh only: the organizer marks are still brought up to date.
void TQ3XMeetingEditionAttendeesController::RefreshModerators(bool ANoUpdateList) {
  if (ANoUpdateList)
    FHelper->UpdateOrganizersList(FMeetingInfos->GetAttendees(), FMeetingInfos->GetOrganizersEmails());
  else
    RefreshAttendees();
}

// Returns true only when the user was really added. With no seat left, or with the address already
// in the list, AUser stays unchanged.
bool TQ3XMeetingEditionAttendeesController::DoAddAttendee(const IQ3XUserInfosPtr& AUser,
                                                          TQ3XAttendeeEmailIndex& AAttendees) {
  if (SeatsLeft() <= 0) return false;
  const std::string email = AttendeeEmail(AUser);
  if (AAttendees.Contains(email)) return false;
  // The encoded address is stored in the caller's object, so a later removal by GetEmail finds the
  // same text.
  AUser->SetEmail(email);
  Ptr<IQ3XInterfaceList> attendees = FMeetingInfos->GetAttendees();
  Q3X_ASSERT(attendees != nullptr, "al");
  attendees->Add(AUser);
  // The index has to follow the list, or a second user with the same address in one batch would be
  // added again.
  AAttendees.Add(AUser);
  ++FAttendeesAdded;
  return true;
}

void TQ3XMeetingEditionAttendeesController::AddAttendee(const IQ3XUserInfosPtr& AUser, bool ANoUpdateList) {
  Q3X_ASSERT(AUser != nullptr, "u");
  // Tested here as well to spare building the index when no seat is left.
  if (SeatsLeft() <= 0) return;
  TQ3XAttendeeEmailIndex index(FMeetingInfos->GetAttendees());
  if (DoAddAttendee(AUser, index) && !ANoUpdateList) RefreshAttendees();
}

// Changes the set only. The caller has to note the removal in RemovedOrganizers, or Commit leaves
// the organizer in the record.
bool TQ3XMeetingEditionAttendeesController::DoRemoveModerator(const IQ3XUserInfosPtr& AUser,
                                                              TQ3XEmailSet& AModerators) {
  const std::string email = AUser->GetEmail();
  if (!AModerators.Contains(email)) return false;
  AModerators.Remove(email);
  return true;
}

// Keeps the list and the set in step; the record changes only when the caller writes the list
// back.
bool TQ3XMeetingEditionAttendeesController::DoAddModerator(const IQ3XUserInfosPtr& AUser,
                                                           std::vector<std::string>& AOrganizers,
                                                           TQ3XEmailSet& AModerators) {
  const std::string email = AUser->GetEmail();
  if (AModerators.Contains(email)) return false;
  AOrganizers.push_back(email);
  AModerators.Add(email);
  return true;
}

void TQ3XMeetingEditionAttendeesController::RemoveAttendee(const IQ3XUserInfosPtr& AUser,
                                                           bool ANoUpdateList) {
  Q3X_ASSERT(AUser != nullptr, "u");
  // The moderator right goes first, so that the record does not name an organizer who is no longer
  // an attendee. This happens even when the address is not found among the attendees.
  RemoveModerator(AUser, ANoUpdateList);
  if (FMeetingInfos->RemoveAttendeeByEmail(AUser->GetEmail())) {
    // Counts down for anyone removed, including attendees who were in the meeting before this page
    // opened.
    --FAttendeesAdded;
    if (!ANoUpdateList) RefreshAttendees();
  }
}

void TQ3XMeetingEditionAttendeesController::AddModerator(const IQ3XUserInfosPtr& AUser, bool ANoUpdateList) {
  if (!AUser) return;
  std::vector<std::string> organizers = FMeetingInfos->GetOrganizersEmails();
  TQ3XEmailSet moderators(organizers);
  // A user who is already a moderator causes neither a write nor a refresh.
  if (!DoAddModerator(AUser, organizers, moderators)) return;
  FMeetingInfos->SetOrganizersEmails(organizers);
  RefreshModerators(ANoUpdateList);
}

// Drops the first match only, ignoring ASCII letter case, and does nothing when there is none.
void TQ3XMeetingEditionAttendeesController::RemoveModerator(const IQ3XUserInfosPtr& AUser,
                                                            bool ANoUpdateList) {
  if (!AUser) return;
  std::vector<std::string> organizers = FMeetingInfos->GetOrganizersEmails();
  const std::string email = AUser->GetEmail();
  for (auto it = organizers.begin(); it != organizers.end(); ++it) {
    if (!SameTextAscii(*it, email)) continue;
    // Erasing makes the iterator invalid, which is why the loop is left right after the update.
    organizers.erase(it);
    FMeetingInfos->SetOrganizersEmails(organizers);
    RefreshModerators(ANoUpdateList);
    return;
  }
}

bool TQ3XMeetingEditionAttendeesController::IsAttendee(const IQ3XUserInfosPtr& AUser) {
  if (!AUser) return false;
  // Looks for the address as DoAddAttendee stores it: encoded for a user with id 0.
  return FUserInfosUtil->Contains(FMeetingInfos->GetAttendees(), AttendeeEmail(AUser));
}

bool TQ3XMeetingEditionAttendeesController::IsModerator(const IQ3XUserInfosPtr& AUser) {
  if (!AUser) return false;
  const std::string email = AUser->GetEmail();
  for (const std::string& organizer : FMeetingInfos->GetOrganizersEmails())
    if (SameTextAscii(organizer, email)) return true;
  return false;
}

void TQ3XMeetingEditionAttendeesController::UpdateList() { RefreshAttendees(); }

// The directory's answer comes back to Update, where ShowDirectoryAnswer passes it to the view.
void TQ3XMeetingEditionAttendeesController::GetContactList(const std::string& AFilter,
                                                           TContactType AContactType) {
  ShowContactsAndSearchDirectory(FView, AFilter, AContactType, FIsDirectoryContactSearch, FContactRESTService,
                                 kDirectorySearchMaxResults, FPendingOperations, Self());
}

// Applies one action to the users of AList as a batch. Additions of attendees go straight into the
// record, while removals and organizer changes are collected and written by Commit, so the lists
// are not searched and rewritten for each user.
void TQ3XMeetingEditionAttendeesController::Perform(const Ptr<IQ3XInterfaceList>& AList,
                                                    EAttendeeAction AAction, bool ANoUpdateList) {
  if (!AList) return;
  const std::vector<IQ3XUserInfosPtr> users =
      UsersToPerformOn(AList, [this](const IQ3XUserInfosPtr& AUser) { return IsMe(AUser); });
  TAttendeesBatch batch(FMeetingInfos);
  // A toggle is settled once for the whole batch, before the loop changes the set it is judged by;
  // users with mixed rights therefore all get the same action.
  AAction = ResolveModeratorToggle(
      AAction, users, [&batch](const std::string& AEmail) { return batch.Moderators.Contains(AEmail); });
  bool moderatorsChanged = false;
  for (const IQ3XUserInfosPtr& u : users) {
    switch (AAction) {
      case EAttendeeAction::AddAttendee:
        DoAddAttendee(u, batch.Index);
        break;
      case EAttendeeAction::RemoveAttendee: {
        // An attendee never stays a moderator.
        const std::string email = u->GetEmail();
        if (DoRemoveModerator(u, batch.Moderators)) {
          ++batch.RemovedOrganizers[AsciiLowerCopy(email)];
          batch.OrganizersChanged = moderatorsChanged = true;
        }
        // The count limits removals to entries that exist. If an address is listed once but
        // selected twice, the second pass finds 0, so FAttendeesAdded falls by one and Commit
        // drops one entry.
        auto& counts = batch.ExactCounts();
        if (auto it = counts.find(email); it != counts.end() && it->second > 0) {
          --it->second;
          ++batch.RemovedAttendees[email];
          --FAttendeesAdded;
        }
        break;
      }
      case EAttendeeAction::AddModeratorRight:
        if (DoAddModerator(u, batch.Organizers, batch.Moderators))
          batch.OrganizersChanged = moderatorsChanged = true;
        break;
      case EAttendeeAction::RemoveModeratorRight:
        if (DoRemoveModerator(u, batch.Moderators)) {
          ++batch.RemovedOrganizers[AsciiLowerCopy(u->GetEmail())];
          batch.OrganizersChanged = moderatorsChanged = true;
        }
        break;
      // Does nothing, as the toggle was handed to ResolveModeratorToggle before the loop.
      case EAttendeeAction::AddOrRemoveModeratorRight:
        break;
    }
  }
  // Has to come before the refresh below, which reads both lists from the record.
  batch.Commit();
  // The full refresh also passes on the organizers, so this lighter update is needed only when
  // that one is skipped.
  if (moderatorsChanged && ANoUpdateList)
    FHelper->UpdateOrganizersList(FMeetingInfos->GetAttendees(), FMeetingInfos->GetOrganizersEmails());
  if (!ANoUpdateList) RefreshAttendees();
}

// Leaves the whole sequence of scenes, where Back goes one scene back.
void TQ3XMeetingEditionAttendeesController::Quit() {
  if (const Ptr<IQ3XStageController> stage = Stage()) stage->PopToFirst();
}

// A meeting can always be saved; a call needs at least two entries in its attendee list.
bool TQ3XMeetingEditionAttendeesController::Saveable() {
  if (!FMeetingInfos->GetCall()) return true;
  const Ptr<IQ3XInterfaceList> attendees = FMeetingInfos->GetAttendees();
  return attendees && attendees->GetCount() > 1;
}

// Sends the record as a new call, a new meeting or an update. A large meeting is first confirmed
// by a dialog: Save returns at that point and is entered again by OnCloseMeetingDialog on a yes.
void TQ3XMeetingEditionAttendeesController::Save() {
  if (IsFinalized()) return;
  const Ptr<IQ3XInterfaceList> attendees = FMeetingInfos->GetAttendees();
  const int32_t count = attendees ? attendees->GetCount() : 0;
  if (FMeetingInfos->GetMeetingMode() == MeetingMode::MEETING && count > kMeetingRecommendedMaxUsers &&
      FDialogResult != mrYes) {
    // A view that offers no dialogs skips the question and the save goes on.
    if (const Ptr<IQ3XSceneDialogManager> dialogs = Query<IQ3XSceneDialogManager>(FView)) {
      dialogs->ShowDialog(
          Format(GetRSText("RS_DIALOG_MEETING_RECOMMENDED_MAX_USERS"), kMeetingRecommendedMaxUsers),
          sdMessageInformation, {sdButtonYes, sdButtonNo},
          Method2SceneDialogCallback([weak = WeakRef(Self())](TModalResult AResult) {
            // The dialog can outlast the page; the weak reference turns a late answer into nothing
            // instead of a call on a destroyed object.
            Ptr<IQ3XAttendeesSelectionController> self;
            if (WeakRefGetAs(weak, self))
              if (auto* c = dynamic_cast<TQ3XMeetingEditionAttendeesController*>(self.get()))
                c->OnCloseMeetingDialog(AResult);
          }));
      return;
    }
  }
  // The yes holds for this save only, so the next one above the recommended size asks again.
  FDialogResult = mrNone;
  FView->SetState(TQ3XAttendeesSelectionSceneState::meassWaiting);
  // An id of 0 means the record has yet to be created on the server. A call answers to its own
  // observer because the callee scene follows it, whereas creating and updating end in Update.
  if (FMeetingInfos->GetMeetingId() == 0) {
    if (FMeetingInfos->GetCall())
      FPendingOperations->Start(
          FMeetingService->MakeCall(FMeetingInfos),
          Method2Observer(this, &TQ3XMeetingEditionAttendeesController::Update_GetMakeCall));
    else
      FPendingOperations->Start(FMeetingService->CreateMeeting(FMeetingInfos), Self());
    return;
  }
  FPendingOperations->Start(FMeetingService->UpdateMeeting(FMeetingInfos), Self());
}

void TQ3XMeetingEditionAttendeesController::OnCloseMeetingDialog(TModalResult AResult) {
  if (IsFinalized()) return;
  // Stored before Save is called again, since Save reads it to get past the question. A no is
  // stored as well but does not count as consent next time.
  FDialogResult = AResult;
  if (AResult == mrYes) Save();
}

// Shared by the contact requests and by saving, so the order of the tests matters: directory and
// helper answers are taken out first, and what is left is judged as the result of a save. Only an
// integer or a successful service result closes the page.
void TQ3XMeetingEditionAttendeesController::Update(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMeetingEditionAttendeesController.Update");
  if (IsFinalized()) return;
  if (ShowDirectoryAnswer(AObservable, FView)) return;
  if (FHelper->OnAttendeesSelectionUpdate(AObservable)) return;
  if (!Supports<IQ3XInteger>(AObservable) && !IsWebServiceSuccess(AObservable)) return;
  // Lower-cased once outside the loop, as the creator is compared with each attendee that has no
  // user id.
  const std::string creator = AsciiLowerCopy(FMeetingInfos->GetCreatorEmail());
  if (const Ptr<IQ3XInterfaceList> attendees = FMeetingInfos->GetAttendees()) {
    for (int32_t i = 0; i < attendees->GetCount(); ++i) {
      const IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(attendees->Get(i));
      // Id 0 marks an attendee without a user id; a contact request goes out for each of these
      // except the creator.
      if (user && user->GetUserId() == 0 && AsciiLowerCopy(user->GetEmail()) != creator)
        FHelper->RequestContact(user->GetEmail());
    }
  }
  Ptr<IQ3XNotifiable> notifiable;
  // The target may be gone by now, in which case it is skipped. It is told before the view closes.
  if (FUpdateNotifiable && WeakRefGetAs(FUpdateNotifiable, notifiable) && notifiable) notifiable->DoNotify();
  FHelper->CloseView();
}

// Receives the id of a new call. An error is shown and the page stays; on success the scene that
// waits for the callees is pushed with the connection, the attendees, the id and the record.
void TQ3XMeetingEditionAttendeesController::Update_GetMakeCall(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMeetingEditionAttendeesController.Update_GetMakeCall");
  if (IsFinalized()) return;
  // Removes the message of an earlier attempt before the new answer is judged.
  FView->SetErrorMessage("");
  Ptr<IQ3XWebServiceError> error;
  if (Supports<IQ3XWebServiceError>(AObservable, error)) {
    FView->SetErrorMessage(error->GetExceptionMsg(wseNone));
    return;
  }
  Ptr<IQ3XInteger> meetingId;
  if (!Supports<IQ3XInteger>(AObservable, meetingId)) return;
  const Ptr<IQ3XStageController> stage = Stage();
  if (!stage) return;
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("ConnectInfos", FConnectInfos);
  model->AddSceneModel("AttendeesList", FMeetingInfos->GetAttendees());
  model->AddSceneModel("MeetingID", meetingId);
  model->AddSceneModel("MeetingInfos", FMeetingInfos);
  stage->PushScene(kWaitingForCalleesSceneName, model, true);
}

// Does not push the scene itself: the name is remembered and the record sent for validation, and
// Update_PushScene goes on from there. A request for this page's own scene is ignored.
void TQ3XMeetingEditionAttendeesController::PagesetPushScene(const Ptr<IQ3XPageSet>&,
                                                             const std::string& ASceneName) {
  if (IsFinalized() || ASceneName == GetSceneName()) return;
  // The length is measured in UTF-16 units, not in the bytes of the string, so accented letters do
  // not use up the limit faster.
  if (Utf16Length(FMeetingInfos->GetSubject()) > kMeetingSubjectMaxLength) {
    FView->SetErrorMessage(GetRSText("RSSubjectTooLong"));
    return;
  }
  // Kept in a field because the answer carries no scene name; a later request replaces the name.
  FSceneToPush = ASceneName;
  FView->SetState(TQ3XAttendeesSelectionSceneState::meassWaiting);
  FPendingOperations->Start(FMeetingService->ValidateMeetingInfos(FMeetingInfos),
                            Method2Observer(this, &TQ3XMeetingEditionAttendeesController::Update_PushScene));
}

void TQ3XMeetingEditionAttendeesController::Update_PushScene(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMeetingEditionAttendeesController.Update");
  if (IsFinalized()) return;
  Ptr<IQ3XInteger> seats;
  // An integer is the good answer and gives the current number of seats, which the next scene
  // receives in place of the number this page started with.
  if (Supports<IQ3XInteger>(AObservable, seats)) {
    const Ptr<IQ3XStageController> stage = Stage();
    if (!stage) return;
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("ConnectInfos", FConnectInfos);
    model->AddSceneModel(kMeetingEditingInfosModelName, FMeetingInfos);
    // The weak reference itself is handed on, so the next scene does not keep the target alive
    // through it either.
    if (FUpdateNotifiable) model->AddSceneModel("UpdateNotifiable", FUpdateNotifiable);
    model->AddSceneModel("AvailableSeats", seats);
    model->AddSceneModel("PrevPossible", MakeAs<IQ3XBoolean, TQ3XBoolean>(true));
    // A local copy, so that pushing and selecting use the same name even if the field changes
    // during the push.
    const std::string next = FSceneToPush;
    stage->PushScene(next, model, true);
    // Selected after the push, so that the page set marks a scene already handed to the stage.
    if (const Ptr<IQ3XPageSet> pageset = stage->GetPageset()) pageset->SetSelectedKey(next);
    return;
  }
  Ptr<IQ3XWebServiceError> error;
  if (Supports<IQ3XWebServiceError>(AObservable, error))
    FView->SetErrorMessage(error->GetExceptionMsg(wseNone));
}

void TQ3XMeetingEditionAttendeesController::PagesetPopScene(const Ptr<IQ3XPageSet>&, const std::string&) {
  if (const Ptr<IQ3XStageController> stage = Stage()) stage->PopScene();
}

void TQ3XMeetingEditionAttendeesController::Back() {
  // When the page set reports that its previous step is enabled, this call does nothing and going
  // back is left to PagesetPopScene.
  if (const Ptr<IQ3XPageSet> pageset = Pageset(); pageset && pageset->NeedPreviousEnabled()) return;
  if (const Ptr<IQ3XStageController> stage = Stage()) stage->PopScene();
}

void TQ3XMeetingEditionAttendeesController::Finalize() {
  // Runs first, so that the page already counts as finalized while the rest is taken apart and
  // late answers stop at the IsFinalized tests.
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  // The page set is reached through the weak stage reference; with the stage gone there is nothing
  // to leave.
  if (const Ptr<IQ3XPageSet> pageset = Pageset()) pageset->RemoveListener(Ptr<IQ3XPageSetListener>(this));
  Deactivate();
  // Comes last, after the requests whose answers use the view have been unlinked.
  FinalizeIntf(FView);
}

}  // namespace q3x
