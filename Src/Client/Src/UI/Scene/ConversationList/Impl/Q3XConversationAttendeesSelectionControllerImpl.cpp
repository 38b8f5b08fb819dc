/*
 * Lets the user choose the members and moderators of a conversation and saves the result. Members
 * live in the shared attendee list and moderators in the conversation record; each edit goes
 * through a short-lived batch that indexes both, applies the steps and writes removals and
 * moderator changes back on Commit. Save copies the members into the record and creates or updates
 * the conversation. A creation is followed by a welcome message, and both routes end in
 * RespondToUpdateConversation, which opens the conversation and closes the view. Contacts,
 * directory results and errors come in through Update.
 */
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationAttendeesSelectionControllerImpl.h"

#include <unordered_map>
#include <unordered_set>

#include "Client/Src/UI/Scene/AttendeesSelection/Impl/Q3XAttendeesSelectionControllerHelperImpl.h"
#include "Client/Src/UI/Scene/ConversationList/Q3XConversationEditionGeneralController.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMethod2Observer.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "WebServices/Q3XWebServiceResult.h"
#include "WebServices/RESTContacts.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x {

namespace {

// One pass of changes over the attendee list and the moderators' e-mails:
// the members by lower-cased e-mail and the moderators by exact e-mail are
// indexed once, removals are counted and written back in one pass each, so
// that a batch over thousands of people stays linear. The resulting lists
// and their order are those of the same steps made one at a time.
class TConversationMembersBatch {
 public:
  // Takes the attendee list by reference and the moderators as a private copy. A null list is
  // allowed for passes that deal with moderators alone: no member is found then, and AddMember and
  // RemoveMember return false.
  TConversationMembersBatch(const Ptr<IQ3XInterfaceList>& AAttendees, std::vector<std::string> AModerators)
      : FAttendees(AAttendees), FModerators(std::move(AModerators)) {
    const int32_t count = FAttendees ? FAttendees->GetCount() : 0;
    FMembers.reserve(size_t(count));
    // Entries that are not user infos are left out of the index, and Commit keeps them in the
    // list.
    for (int32_t i = 0; i < count; ++i)
      if (const IQ3XUserInfosPtr u = Query<IQ3XUserInfos>(FAttendees->Get(i)))
        FMembers.insert(AsciiLowerCopy(u->GetEmail()));
    FModeratorSet.reserve(FModerators.size());
    for (const std::string& e : FModerators) FModeratorSet.insert(e);
  }

  // Members match without regard to ASCII case, moderators exactly: with "Ann" in both, "ann" is a
  // member but not a moderator.
  bool IsMember(const std::string& AEmail) const { return FMembers.contains(AsciiLowerCopy(AEmail)); }
  bool IsModerator(const std::string& AEmail) const { return FModeratorSet.contains(AEmail); }

  // True when the user was added (no member had the e-mail).
  bool AddMember(const IQ3XUserInfosPtr& AUser) {
    // Additions go into the shared list at once and need no Commit, unlike removals.
    if (!FAttendees || IsMember(AUser->GetEmail())) return false;
    // Appended without the list's own search for the same object: an
    // object already listed has a member's e-mail and never gets here.
    FAttendees->Insert(FAttendees->GetCount(), AUser);
    FMembers.insert(AsciiLowerCopy(AUser->GetEmail()));
    return true;
  }
  // True when a member had the e-mail; the first such member goes.
  bool RemoveMember(const std::string& AEmail) {
    const std::string key = AsciiLowerCopy(AEmail);
    const auto it = FMembers.find(key);
    if (it == FMembers.end()) return false;
    // Erases one occurrence through the iterator; erasing by key would drop the duplicates as
    // well. With members A, b, a the index holds a, b, a: removing "a" leaves one a in the index
    // and a count of 1, and Commit later drops A and keeps b and a.
    FMembers.erase(it);
    ++FRemovedMembers[key];
    return true;
  }
  bool AddModerator(const std::string& AEmail) {
    if (IsModerator(AEmail)) return false;
    FModerators.push_back(AEmail);
    // List and index change together, so a later IsModerator in the same pass already sees the new
    // entry.
    FModeratorSet.insert(AEmail);
    FModeratorsChanged = true;
    return true;
  }
  // The first entry of the e-mail goes.
  bool RemoveModerator(const std::string& AEmail) {
    const auto it = FModeratorSet.find(AEmail);
    if (it == FModeratorSet.end()) return false;
    FModeratorSet.erase(it);
    // FModerators still contains the entry until Commit. If the same e-mail is added again before
    // that, the new entry stands at the end and Commit drops the earlier one.
    ++FRemovedModerators[AEmail];
    FModeratorsChanged = true;
    return true;
  }

  // Writes the removals back; the moderators' e-mails are stored in the
  // record only when they changed.
  void Commit(const IQ3XConversationFullInfosPtr& AConversation) {
    // Survivors are collected first and the list is refilled afterwards, which avoids shifting the
    // tail for each removed member. The list object stays the same, since others hold a reference
    // to it.
    if (!FRemovedMembers.empty() && FAttendees) {
      std::vector<IInterfacePtr> kept;
      kept.reserve(size_t(FAttendees->GetCount()));
      for (int32_t i = 0; i < FAttendees->GetCount(); ++i) {
        const IInterfacePtr item = FAttendees->Get(i);
        if (const IQ3XUserInfosPtr u = Query<IQ3XUserInfos>(item)) {
          const auto it = FRemovedMembers.find(AsciiLowerCopy(u->GetEmail()));
          if (it != FRemovedMembers.end() && it->second > 0) {
            // Each removal uses up one matching entry from the front, so further entries with the
            // same e-mail stay once the count reaches 0.
            --it->second;
            continue;
          }
        }
        kept.push_back(item);
      }
      FAttendees->Clear();
      for (const IInterfacePtr& item : kept) FAttendees->Insert(FAttendees->GetCount(), item);
      FRemovedMembers.clear();
    }
    // Same counting for the moderators, by exact text: X, Y, X with one removal of X becomes Y, X.
    if (!FRemovedModerators.empty()) {
      std::vector<std::string> kept;
      kept.reserve(FModerators.size());
      for (std::string& e : FModerators) {
        const auto it = FRemovedModerators.find(e);
        if (it != FRemovedModerators.end() && it->second > 0) {
          --it->second;
          continue;
        }
        kept.push_back(std::move(e));
      }
      FModerators = std::move(kept);
      FRemovedModerators.clear();
    }
    // The flag is set by additions and removals alike. Clearing it afterwards keeps a second
    // Commit without new changes from writing the record again.
    if (FModeratorsChanged) AConversation->SetModeratorsEmails(FModerators);
    FModeratorsChanged = false;
  }

 private:
  // The caller's list, changed in place.
  Ptr<IQ3XInterfaceList> FAttendees;
  // A copy that still includes the removed entries until Commit.
  std::vector<std::string> FModerators;
  // Multisets, because the lists may hold the same e-mail more than once and each entry counts
  // separately.
  std::unordered_multiset<std::string> FMembers;       // lower-cased
  std::unordered_multiset<std::string> FModeratorSet;  // exact
  // How many entries of each e-mail Commit still has to drop.
  std::unordered_map<std::string, int32_t> FRemovedMembers, FRemovedModerators;
  bool FModeratorsChanged = false;
};

}  // namespace

// Checks and stores the dependencies, then builds the signed-in user's own entry. The stage is
// held weakly, while the attendee list and the conversation record are shared with the caller, so
// edits are visible there before Save.
TQ3XConversationAttendeesSelectionController::TQ3XConversationAttendeesSelectionController(
    const IQ3XAttendeesSelectionControllerHelperPtr& AHelper, const IQ3XAttendeesSelectionViewPtr& AView,
    const Ptr<IQ3XInterfaceList>& AAttendeesList, const Ptr<IQ3XAsyncContactService>& AContactService,
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
    const IQ3XUserInfosUtilPtr& AUserInfosUtil, const IQ3XConversationFullInfosPtr& AConversationInfos,
    const Ptr<IQ3XAsyncConversationService>& AConversationService, const Ptr<IQ3XStageController>& AStageCtrl,
    const IQ3XConversationHelperPtr& AConversationHelper, const Ptr<IQ3XAsyncMessageService>& AMessageService,
    bool AIsViewReadOnly, const IQ3XUserFeaturesManagerPtr& AUserFeaturesManager,
    const Ptr<IQ3XAsyncContactRESTService>& AContactRESTService)
    : FIsViewReadOnly(AIsViewReadOnly) {
  Q3X_ASSERT(AHelper != nullptr, "h");
  FHelper = AHelper;
  Q3X_ASSERT(AView != nullptr, "v");
  FView = AView;
  Q3X_ASSERT(AAttendeesList != nullptr, "attendees list");
  FAttendeesList = AAttendeesList;
  Q3X_ASSERT(AContactService != nullptr, "contact service");
  FContactService = AContactService;
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(APendingOperations != nullptr, "aso");
  FPendingOperations = APendingOperations;
  Q3X_ASSERT(AUserInfosUtil != nullptr, "uiu");
  FUserInfosUtil = AUserInfosUtil;
  Q3X_ASSERT(AConversationInfos != nullptr);
  FConversationInfos = AConversationInfos;
  Q3X_ASSERT(AConversationService != nullptr);
  FConversationService = AConversationService;
  Q3X_ASSERT(AMessageService != nullptr);
  FMessageService = AMessageService;
  Q3X_ASSERT(AUserFeaturesManager != nullptr, "snufm");
  FUserFeaturesManager = AUserFeaturesManager;
  Q3X_ASSERT(AContactRESTService != nullptr, "rcs");
  FContactRESTService = AContactRESTService;
  Q3X_ASSERT(AStageCtrl != nullptr, "sc");
  FStageController = WeakRef(AStageCtrl);
  Q3X_ASSERT(AConversationHelper != nullptr, "ConversationHelper");
  FConversationHelper = AConversationHelper;

  // The option is compared as text: a value other than exactly "true" turns the directory search
  // off.
  FIsDirectoryContactSearch = FUserFeaturesManager->GetFeatureOption("DirectoryContactSearch") == "true";
  FView->SetState(TQ3XAttendeesSelectionSceneState::meassWaiting);
  auto base = MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(
      EQ3XUserType::REGISTERED, FConnectInfos->GetEmail(), FConnectInfos->GetFirstName(),
      FConnectInfos->GetLastName(), "", "");
  FLoggedUser =
      MakeAs<IQ3XUserInfos, TQ3XUserInfos>(base, 0u, UserOnlineStatusType::ONLINE, nullptr, nullptr);
  // An empty list starts with the signed-in user, so Save's minimum of two entries means at least
  // one other person. A list that already has entries is left as it is.
  if (FAttendeesList->GetCount() == 0) FAttendeesList->Add(FLoggedUser);
}

TQ3XConversationAttendeesSelectionController::~TQ3XConversationAttendeesSelectionController() = default;

std::string TQ3XConversationAttendeesSelectionController::GetSceneName() {
  return kConversationEditionInviteSceneName;
}

// Null when the stage no longer exists.
Ptr<IQ3XStageController> TQ3XConversationAttendeesSelectionController::Stage() const {
  Ptr<IQ3XStageController> stage;
  WeakRefGetAs(FStageController, stage);
  return stage;
}

// The four services get the same connect infos before Activate or Save sends anything through
// them.
void TQ3XConversationAttendeesSelectionController::Initialize() {
  const Ptr<IQ3XBaseConnectInfos> infos(FConnectInfos);
  FContactService->SetUp(infos);
  FConversationService->SetUp(infos);
  FMessageService->SetUp(infos);
  FContactRESTService->SetUp(infos);
  FView->SetTitle(GetRSText("RS_DISCUSSION_ATTENDEES_TITLE"));
}

void TQ3XConversationAttendeesSelectionController::Activate() {
  if (IsFinalized()) return;
  // The contacts arrive later in Update; the attendees already known are displayed right away by
  // the next call.
  FPendingOperations->Start(FContactService->GetMyContactList(), Self());
  RefreshAttendees();
  // Set after the refresh, so the consult state is the last one requested here for a read-only
  // view.
  if (FIsViewReadOnly) FView->SetState(TQ3XAttendeesSelectionSceneState::meassConsult);
  FView->SetAllowedContactTypes(false, false, false, FIsDirectoryContactSearch);
}

void TQ3XConversationAttendeesSelectionController::Deactivate() {
  if (FPendingOperations) FPendingOperations->Unlink();
}

void TQ3XConversationAttendeesSelectionController::Back() {
  if (const Ptr<IQ3XStageController> stage = Stage()) stage->PopScene();
}

// Compares without ASCII case, as the member index does. It protects the signed-in user's own
// entry from being removed.
bool TQ3XConversationAttendeesSelectionController::IsLoggedUser(const IQ3XUserInfosPtr& AUser) const {
  return AsciiLowerCopy(AUser->GetEmail()) == AsciiLowerCopy(FLoggedUser->GetEmail());
}

// Hands the helper the full picture: attendees, moderators and the signed-in user's e-mail.
// UpdateOrganizers is the narrower call for changes that concern moderators alone.
void TQ3XConversationAttendeesSelectionController::RefreshAttendees() {
  FHelper->RefreshAttendeesList(FAttendeesList, FConversationInfos->GetModeratorsEmails(),
                                FConnectInfos->GetEmail());
}

void TQ3XConversationAttendeesSelectionController::UpdateOrganizers() {
  FHelper->UpdateOrganizersList(FAttendeesList, FConversationInfos->GetModeratorsEmails());
}

void TQ3XConversationAttendeesSelectionController::UpdateList() { RefreshAttendees(); }

void TQ3XConversationAttendeesSelectionController::AddAttendee(const IQ3XUserInfosPtr& AUser,
                                                               bool ANoUpdateList) {
  if (!AUser) return;
  // The moderators are not needed for an addition, and without Commit the record stays untouched;
  // AddMember has already put the user into the list.
  TConversationMembersBatch batch(FAttendeesList, {});
  if (batch.AddMember(AUser) && !ANoUpdateList) RefreshAttendees();
}

void TQ3XConversationAttendeesSelectionController::RemoveAttendee(const IQ3XUserInfosPtr& AUser,
                                                                  bool ANoUpdateList) {
  Q3X_ASSERT(AUser != nullptr, "u");
  // The signed-in user cannot be taken out of the conversation.
  if (IsLoggedUser(AUser)) return;
  TConversationMembersBatch batch(FAttendeesList, FConversationInfos->GetModeratorsEmails());
  const bool wasMember = batch.RemoveMember(AUser->GetEmail());
  // A member who leaves keeps no moderator right.
  const bool wasModerator = wasMember && batch.RemoveModerator(AUser->GetEmail());
  batch.Commit(FConversationInfos);
  // Losing a moderator forces the refresh even when the caller asked for none.
  if (wasModerator || !ANoUpdateList) RefreshAttendees();
}

// Works on the moderators alone, hence the null attendee list. Someone who is a moderator already
// leaves the record unwritten, but the display is still updated; ANoUpdateList selects the
// narrower organizer update instead of suppressing it.
void TQ3XConversationAttendeesSelectionController::AddModerator(const IQ3XUserInfosPtr& AUser,
                                                                bool ANoUpdateList) {
  if (!AUser) return;
  TConversationMembersBatch batch(nullptr, FConversationInfos->GetModeratorsEmails());
  batch.AddModerator(AUser->GetEmail());
  batch.Commit(FConversationInfos);
  if (ANoUpdateList)
    UpdateOrganizers();
  else
    RefreshAttendees();
}

void TQ3XConversationAttendeesSelectionController::RemoveModerator(const IQ3XUserInfosPtr& AUser,
                                                                   bool ANoUpdateList) {
  if (!AUser) return;
  TConversationMembersBatch batch(nullptr, FConversationInfos->GetModeratorsEmails());
  // Unlike AddModerator, returns without any display update when nothing changed.
  if (!batch.RemoveModerator(AUser->GetEmail())) return;
  batch.Commit(FConversationInfos);
  if (ANoUpdateList)
    UpdateOrganizers();
  else
    RefreshAttendees();
}

bool TQ3XConversationAttendeesSelectionController::IsAttendee(const IQ3XUserInfosPtr& AUser) {
  return AUser && FUserInfosUtil->Contains(FAttendeesList, AUser->GetEmail());
}

// Exact comparison, in line with the batch's moderator index. A null user is no moderator.
bool TQ3XConversationAttendeesSelectionController::IsModerator(const IQ3XUserInfosPtr& AUser) {
  if (!AUser) return false;
  const std::string email = AUser->GetEmail();
  for (const std::string& m : FConversationInfos->GetModeratorsEmails())
    if (m == email) return true;
  return false;
}

// Shows the contacts and, with the directory search enabled, queries the directory too. Passing
// Self makes the results come back through Update.
void TQ3XConversationAttendeesSelectionController::GetContactList(const std::string& AFilter,
                                                                  TContactType AContactType) {
  ShowContactsAndSearchDirectory(FView, AFilter, AContactType, FIsDirectoryContactSearch, FContactRESTService,
                                 kConversationDirectorySearchMax, FPendingOperations, Self());
}

// Applies one action to a whole list of users in a single batch, with one Commit and at most one
// display update at the end.
void TQ3XConversationAttendeesSelectionController::Perform(const Ptr<IQ3XInterfaceList>& AList,
                                                           EAttendeeAction AAction, bool ANoUpdateList) {
  if (!AList) return;
  // The callback lets the selection step recognise the signed-in user.
  const std::vector<IQ3XUserInfosPtr> users =
      UsersToPerformOn(AList, [this](const IQ3XUserInfosPtr& AUser) { return IsLoggedUser(AUser); });
  TConversationMembersBatch batch(FAttendeesList, FConversationInfos->GetModeratorsEmails());
  // Turns the toggle into a concrete action before the loop. Moderator rights are looked up while
  // the batch is still unchanged, so the first user's change cannot influence the decision for the
  // next.
  AAction = ResolveModeratorToggle(AAction, users,
                                   [&batch](const std::string& AEmail) { return batch.IsModerator(AEmail); });
  // What the single steps would have shown on the way, shown once.
  bool refresh = false, organizers = false;
  for (const IQ3XUserInfosPtr& u : users) {
    switch (AAction) {
      case EAttendeeAction::AddAttendee:
        // Users of another type are skipped without a message.
        if (u->GetUserType() == EQ3XUserType::REGISTERED) batch.AddMember(u);
        break;
      case EAttendeeAction::RemoveAttendee:
        // The right is taken away only if the user really was a member. As in RemoveAttendee, a
        // lost right forces a full refresh: removing a plain member with ANoUpdateList set shows
        // nothing, removing a moderator refreshes.
        if (batch.RemoveMember(u->GetEmail()) && batch.RemoveModerator(u->GetEmail())) refresh = true;
        break;
      case EAttendeeAction::AddModeratorRight:
        batch.AddModerator(u->GetEmail());
        // Set even if the user already had the right, matching AddModerator; the removal below
        // sets it just for a real change, matching RemoveModerator.
        organizers = true;
        break;
      case EAttendeeAction::RemoveModeratorRight:
        if (batch.RemoveModerator(u->GetEmail())) organizers = true;
        break;
      // The toggle has been resolved above, so there is nothing to do for it here.
      case EAttendeeAction::AddOrRemoveModeratorRight:
        break;
    }
  }
  // Must come before the display calls, which read the attendee list and the record's moderators.
  batch.Commit(FConversationInfos);
  // A full refresh covers the organizers too, so the narrower update is used only when no refresh
  // is due.
  if (!ANoUpdateList || refresh)
    RefreshAttendees();
  else if (organizers)
    UpdateOrganizers();
}

void TQ3XConversationAttendeesSelectionController::Update(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XConversationAttendeesSelectionController.Update");
  if (IsFinalized()) return;
  // Directory answers are used up here; the remaining ones, such as the contact list started in
  // Activate, go to the helper.
  if (ShowDirectoryAnswer(AObservable, FView)) return;
  FHelper->OnAttendeesSelectionUpdate(AObservable);
}

// Does nothing for a read-only view. Otherwise the waiting state is shown first, and a list that
// is too short replaces it with the error state before the record is touched.
void TQ3XConversationAttendeesSelectionController::Save() {
  if (IsFinalized() || FIsViewReadOnly) return;
  FView->SetState(TQ3XAttendeesSelectionSceneState::meassWaiting);
  if (FAttendeesList->GetCount() < 2) {
    FView->SetErrorMessage(GetRSText("RS_SelectAtLeastAnotherPerson"));
    FView->SetState(TQ3XAttendeesSelectionSceneState::meassError);
    return;
  }
  FConversationInfos->SetCreatorEmail(FConnectInfos->GetEmail());
  std::vector<std::string> members;
  members.reserve(size_t(FAttendeesList->GetCount()));
  for (int32_t i = 0; i < FAttendeesList->GetCount(); ++i)
    if (const IQ3XUserInfosPtr u = Query<IQ3XUserInfos>(FAttendeesList->Get(i)))
      members.push_back(u->GetEmail());
  // The member e-mails are rebuilt from the attendee list on each save, so edits to that list need
  // not be mirrored in the record. Entries without user infos are left out.
  FConversationInfos->SetMembersEmails(members);
  // An id of -1 marks a conversation that has not been created yet.
  if (FConversationInfos->GetConversationId() == -1)
    FPendingOperations->Start(
        FConversationService->CreateConversation(FConversationInfos),
        Method2Observer(this, &TQ3XConversationAttendeesSelectionController::RespondToCreateConversation));
  else
    FPendingOperations->Start(
        FConversationService->UpdateConversation(FConversationInfos),
        Method2Observer(this, &TQ3XConversationAttendeesSelectionController::RespondToUpdateConversation));
}

// A numeric answer is the new conversation's id and leads on to the welcome message; an error is
// displayed and logged, and other answers are ignored.
void TQ3XConversationAttendeesSelectionController::RespondToCreateConversation(
    const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XConversationAttendeesSelectionController.RespondToCreateConversation");
  if (IsFinalized()) return;
  Ptr<IQ3XInt64> id;
  if (Supports<IQ3XInt64>(AObservable, id)) {
    // Kept in a field because the answer to the message is not read for an id, and the next step
    // needs it to open the conversation.
    FConversationID = id->GetValue();
    // The name is an argument, never a format: a "%" in it stays as typed.
    FPendingOperations->Start(
        FMessageService->SendMessage(FConversationID, Format(GetRSText("RS_DISCUSSION_WELCOME"),
                                                             FConversationInfos->GetConversationName())),
        Method2Observer(this, &TQ3XConversationAttendeesSelectionController::RespondToSendWelcomeMessage));
    return;
  }
  Ptr<IQ3XWebServiceError> error;
  if (Supports<IQ3XWebServiceError>(AObservable, error)) {
    const std::string message = error->GetExceptionMsg(wseNone);
    FView->SetErrorMessage(message);
    LogHook()->LogError(this, message);
  }
}

void TQ3XConversationAttendeesSelectionController::RespondToSendWelcomeMessage(
    const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XConversationAttendeesSelectionController.RespondToSendWelcomeMessage");
  if (IsFinalized()) return;
  Ptr<IQ3XWebServiceError> error;
  // An error is logged and the flow continues; an answer that is neither an error nor a success
  // ends here.
  if (Supports<IQ3XWebServiceError>(AObservable, error))
    LogHook()->LogError(this, error->GetExceptionMsg(wseNone));
  else if (!IsWebServiceSuccess(AObservable))
    return;
  // The group exists either way: it is opened without its greeting rather
  // than left behind the waiting indicator.
  RespondToUpdateConversation(MakeAs<IQ3XInt64, TQ3XInt64>(FConversationID));
}

// The last step of both creating and updating. With an id the conversation is opened and contact
// requests are sent for the attendees; a plain success without an id just closes the view.
void TQ3XConversationAttendeesSelectionController::RespondToUpdateConversation(
    const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XConversationAttendeesSelectionController.RespondToUpdateConversation");
  if (IsFinalized()) return;
  Ptr<IQ3XInt64> id;
  if (Supports<IQ3XInt64>(AObservable, id)) {
    FConversationHelper->ViewConversation(id->GetValue());
    FConversationHelper->SendNewContactsRequests(FAttendeesList);
  } else {
    Ptr<IQ3XWebServiceError> error;
    if (Supports<IQ3XWebServiceError>(AObservable, error)) {
      // The member changes are kept, and Save can be tried again.
      const std::string message = error->GetExceptionMsg(wseNone);
      LogHook()->LogError(this, message);
      FView->SetErrorMessage(message);
      // Returns before CloseView, so the selection stays open with the message displayed.
      return;
    }
    if (!IsWebServiceSuccess(AObservable)) return;
  }
  FHelper->CloseView();
}

// The base class is finalized first, so answers that still come in meet the IsFinalized checks.
// Pending operations are unlinked before the view they would write to is finalized.
void TQ3XConversationAttendeesSelectionController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  Deactivate();
  FinalizeIntf(FView);
}

}  // namespace q3x
