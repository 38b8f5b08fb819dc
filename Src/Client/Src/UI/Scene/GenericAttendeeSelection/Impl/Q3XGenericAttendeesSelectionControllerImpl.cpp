/*
 * Keeps two records of the attendees in step: a list shared with the caller, which is what the
 * user sees, and a map by e-mail that also remembers people whose removal still has to be saved. A
 * user action changes map and list first and then refreshes the panes through UpdateContactsView
 * and UpdateAttendeesView. Service answers arrive in Update, which sorts them by type into
 * directory rows, contacts or an error. Initialize has to hand the services their connection
 * before Activate requests the contacts. Save gives the handler the union of list and map, and a
 * successful answer closes the scene.
 */
#include "Client/Src/UI/Scene/GenericAttendeeSelection/Impl/Q3XGenericAttendeesSelectionControllerImpl.h"

#include <unordered_set>
#include <vector>

#include "Client/Src/UI/SceneModelInfos/Impl/Q3XAttendeeInfosImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XMethod2Observer.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/Q3XWebServiceResult.h"
#include "WebServices/RESTContacts.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x {

// FConnectInfos has to be stored before InitAttendees runs, because that compares e-mails with the
// connection's to find the logged-in user. The view starts in its waiting state and leaves it when
// the contacts arrive, or already in Activate when the scene is read-only.
TQ3XGenericAttendeesSelectionController::TQ3XGenericAttendeesSelectionController(
    const IQ3XGenericAttendeesSelectionViewPtr& AView, const Ptr<IQ3XInterfaceList>& AAttendeesList,
    const Ptr<IQ3XAsyncContactService>& AContactService, const Ptr<IQ3XConnectInfos>& AConnectInfos,
    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
    const Ptr<IQ3XStageController>& AStageController, bool AIsViewReadOnly,
    const IQ3XUserFeaturesManagerPtr& AUserFeaturesManager,
    const Ptr<IQ3XAsyncContactRESTService>& AContactRESTService,
    const Ptr<IQ3XWebServiceWarningNotifier>& AWarningNotifier,
    const IQ3XAttendeesSelectionOnSaveHandlerPtr& ASaveHandler) {
  Q3X_ASSERT(AWarningNotifier != nullptr, "wn");
  FWarningNotifier = AWarningNotifier;
  FAttendeesOnSaveHandler = ASaveHandler;
  Q3X_ASSERT(AView != nullptr, "v");
  FView = AView;
  Q3X_ASSERT(AContactService != nullptr, "contact service");
  FContactService = AContactService;
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(APendingOperations != nullptr, "aso");
  FPendingOperations = APendingOperations;
  FUserInfosUtil = MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>();
  Q3X_ASSERT(AUserFeaturesManager != nullptr, "snufm");
  FUserFeaturesManager = AUserFeaturesManager;
  // Read once and compared with the exact text "true", so any other answer leaves the directory
  // search off for the controller's whole life.
  FIsDirectoryContactSearch = FUserFeaturesManager->GetFeatureOption("DirectoryContactSearch") == "true";
  Q3X_ASSERT(AContactRESTService != nullptr, "rcs");
  FContactRESTService = AContactRESTService;
  FView->SetState(TQ3XGenericAttendeesSelectionSceneState::meassWaiting);
  InitAttendees(AAttendeesList);
  Q3X_ASSERT(AStageController != nullptr, "sc");
  // Held weakly, so that the controller does not keep the stage alive. Code that needs it goes
  // through Stage() and must expect null.
  FStageController = WeakRef(AStageController);
  FDirectoryContactList = MakeAs<IQ3XInterfaceList, TQ3XCloneItemsList>();
  FIsViewReadOnly = AIsViewReadOnly;
}

// Lookups, inserts and erasures in FAttendeesInfoMap have to use this form, or one person written
// as "ANN" and "Ann" would get two entries.
std::string TQ3XGenericAttendeesSelectionController::Key(const std::string& AEmail) {
  return AsciiLowerCopy(AEmail);
}

bool TQ3XGenericAttendeesSelectionController::IsLoggedUser(const IQ3XUserInfosPtr& AUserInfos) const {
  return AUserInfos && SameTextAscii(AUserInfos->GetEmail(), FConnectInfos->GetEmail());
}

IQ3XAttendeeInfosPtr TQ3XGenericAttendeesSelectionController::FindAttendee(const std::string& AEmail) const {
  const auto it = FAttendeesInfoMap.find(Key(AEmail));
  return it == FAttendeesInfoMap.end() ? nullptr : it->second;
}

// Works on the caller's list itself, not on a copy, so later additions and removals are seen by
// whoever else holds it. The first entry with a given e-mail wins the place in the map.
void TQ3XGenericAttendeesSelectionController::InitAttendees(const Ptr<IQ3XInterfaceList>& AList) {
  Q3X_ASSERT(AList != nullptr, "attendees list");
  FAttendeesList = AList;
  // The list is walked on a copy: entries that only stand for a pending
  // removal leave the shown list but stay known.
  std::vector<IInterfacePtr> items;
  for (int32_t i = 0; i < FAttendeesList->GetCount(); ++i) items.push_back(FAttendeesList->Get(i));
  for (const IInterfacePtr& item : items) {
    const IQ3XAttendeeInfosPtr attendee = Query<IQ3XAttendeeInfos>(item);
    if (!attendee || !attendee->GetUserInfos()) continue;
    const std::string key = Key(attendee->GetUserInfos()->GetEmail());
    // A second spelling of an e-mail already known is the same attendee.
    if (!FAttendeesInfoMap.emplace(key, attendee).second) {
      // A different object for a known e-mail is dropped from the list, while the same object
      // listed twice is left alone. The entry exists at this point, so the index lookup inserts
      // nothing.
      if (FAttendeesInfoMap[key] != attendee) FAttendeesList->Remove(item);
      continue;
    }
    // The attendee is already in the map by now, which is how Save can still report the removal
    // although the row is gone.
    if (attendee->GetOperation() == TQ3XOperationStatus::REMOVED) FAttendeesList->Remove(item);
    if (!FLoggedUser && IsLoggedUser(attendee->GetUserInfos())) FLoggedUser = attendee;
  }
  // A logged-in user found in the list keeps the roles and status it came with. Otherwise one is
  // built from the connection and becomes an added attendee and a moderator. Either way
  // FLoggedUser is set from here on, and the methods below use it without a null check.
  if (FLoggedUser) return;
  const auto base = MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(
      EQ3XUserType::REGISTERED, FConnectInfos->GetEmail(), FConnectInfos->GetFirstName(),
      FConnectInfos->GetLastName(), std::string(), std::string());
  const auto user =
      MakeAs<IQ3XUserInfos, TQ3XUserInfos>(base, 0u, UserOnlineStatusType::ONLINE, nullptr, nullptr);
  FLoggedUser = MakeAs<IQ3XAttendeeInfos, TQ3XAttendeeInfos>(user, false, false, TQ3XSetOfTQ3XRoleType{});
  FAttendeesInfoMap[Key(FConnectInfos->GetEmail())] = FLoggedUser;
  FAttendeesList->Add(FLoggedUser);
  FLoggedUser->UpdateOperations(TQ3XOperationStatus::ADDED);
  FLoggedUser->AddRole(TQ3XRoleType::MODERATOR);
}

// Runs before Activate and before any directory search, since those only issue requests on
// services that already know their connection.
void TQ3XGenericAttendeesSelectionController::Initialize() {
  FContactService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  FContactRESTService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
}

// The contacts are answered later through Update; until then FContactList is null and the view
// copes with that. The attendees are known already and are shown at once.
void TQ3XGenericAttendeesSelectionController::Activate() {
  if (IsFinalized()) return;
  FPendingOperations->Start(FContactService->GetMyContactList(),
                            Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)));
  UpdateAttendeesView();
  // Leaving the waiting state here also decides what happens later: OnContactsUpdate switches to
  // the active state only from waiting, so a read-only scene stays in consult mode when its
  // contacts arrive.
  if (FIsViewReadOnly) FView->SetState(TQ3XGenericAttendeesSelectionSceneState::meassConsult);
  FView->SetAllowedContactTypes(false, false, false, FIsDirectoryContactSearch);
}

void TQ3XGenericAttendeesSelectionController::Deactivate() {
  if (FPendingOperations) FPendingOperations->Unlink();
}

// Returns true only when the shown list changed, which tells AddAttendee whether a refresh is due.
// Someone removed earlier and not yet saved is still in the map, so adding that person again
// reuses the same object, roles included, instead of making a second one.
bool TQ3XGenericAttendeesSelectionController::AddAttendeeEntry(const IQ3XUserInfosPtr& AUserInfos) {
  Q3X_ASSERT(AUserInfos != nullptr, "u");
  const std::string key = Key(AUserInfos->GetEmail());
  IQ3XAttendeeInfosPtr attendee = FindAttendee(AUserInfos->GetEmail());
  if (!attendee) {
    attendee =
        MakeAs<IQ3XAttendeeInfos, TQ3XAttendeeInfos>(AUserInfos, false, false, TQ3XSetOfTQ3XRoleType{});
    FAttendeesInfoMap[key] = attendee;
  }
  const TQ3XOperationStatus top = attendee->GetOperation();
  // Any other status means the attendee is listed already, and a second add would give a duplicate
  // row.
  if (top != TQ3XOperationStatus::REMOVED && top != TQ3XOperationStatus::NOT_IN_ATTENDEES) return false;
  FAttendeesList->Add(attendee);
  attendee->UpdateOperations(TQ3XOperationStatus::ADDED);
  return true;
}

// Records the removal in the map only; the caller has to take the row off the shown list. The
// attendee is looked up by e-mail, so the argument may be another object for the same person.
bool TQ3XGenericAttendeesSelectionController::MarkAttendeeRemoved(const IQ3XAttendeeInfosPtr& AAttendee) {
  Q3X_ASSERT(AAttendee != nullptr, "u");
  const std::string key = Key(AAttendee->GetUserInfos()->GetEmail());
  const auto it = FAttendeesInfoMap.find(key);
  if (it == FAttendeesInfoMap.end()) return false;
  const IQ3XAttendeeInfosPtr attendee = it->second;
  attendee->UpdateOperations(TQ3XOperationStatus::REMOVED);
  // When the removal cancels an addition that was never saved, nothing is left to report and the
  // entry is forgotten. Otherwise it stays, so that Save can pass the removal on.
  if (attendee->GetOperation() == TQ3XOperationStatus::NOT_IN_ATTENDEES) FAttendeesInfoMap.erase(key);
  return true;
}

bool TQ3XGenericAttendeesSelectionController::RemoveAttendeeEntry(const IQ3XAttendeeInfosPtr& AAttendee) {
  Q3X_ASSERT(AAttendee != nullptr, "u");
  // The logged-in user cannot be removed. Both the connection's e-mail and that of FLoggedUser are
  // compared, and false keeps RemoveAttendee from refreshing the view.
  if (IsLoggedUser(AAttendee->GetUserInfos()) ||
      SameTextAscii(AAttendee->GetUserInfos()->GetEmail(), FLoggedUser->GetUserInfos()->GetEmail()))
    return false;
  const IQ3XAttendeeInfosPtr known = FindAttendee(AAttendee->GetUserInfos()->GetEmail());
  if (!known) return false;
  const bool removed = MarkAttendeeRemoved(known);
  FAttendeesList->Remove(known);
  return removed;
}

void TQ3XGenericAttendeesSelectionController::AddAttendee(const IQ3XUserInfosPtr& AUserInfos) {
  if (!AddAttendeeEntry(AUserInfos)) return;
  UpdateContactsView();
  UpdateAttendeesView();
}

void TQ3XGenericAttendeesSelectionController::RemoveAttendee(const IQ3XAttendeeInfosPtr& AAttendeeInfos) {
  if (!RemoveAttendeeEntry(AAttendeeInfos)) return;
  UpdateContactsView();
  UpdateAttendeesView();
}

// The role goes to the object in the map, not to the argument, as that is the one shown and saved.
// A null or unknown attendee is ignored without a refresh.
void TQ3XGenericAttendeesSelectionController::AddModerator(const IQ3XAttendeeInfosPtr& AAttendeeInfos) {
  const IQ3XAttendeeInfosPtr known =
      AAttendeeInfos ? FindAttendee(AAttendeeInfos->GetUserInfos()->GetEmail()) : nullptr;
  if (!known) return;
  known->AddRole(TQ3XRoleType::MODERATOR);
  UpdateAttendeesView();
}

void TQ3XGenericAttendeesSelectionController::RemoveModerator(const IQ3XAttendeeInfosPtr& AAttendeeInfos) {
  const IQ3XAttendeeInfosPtr known =
      AAttendeeInfos ? FindAttendee(AAttendeeInfos->GetUserInfos()->GetEmail()) : nullptr;
  if (!known) return;
  known->RemoveRole(TQ3XRoleType::MODERATOR);
  UpdateAttendeesView();
}

bool TQ3XGenericAttendeesSelectionController::IsAttendee(const IQ3XUserInfosPtr& AUserInfos) {
  return AUserInfos && FindAttendee(AUserInfos->GetEmail()) != nullptr;
}

bool TQ3XGenericAttendeesSelectionController::IsModerator(const IQ3XUserInfosPtr& AUserInfos) {
  const IQ3XAttendeeInfosPtr known = AUserInfos ? FindAttendee(AUserInfos->GetEmail()) : nullptr;
  return known && known->HasRole(TQ3XRoleType::MODERATOR);
}

// One button both gives and takes the role. If at least one other attendee lacks it, all the
// others get it; it is taken away only when they all have it. With three others of whom two are
// moderators, the first call makes it three and the second none. The logged-in user's role is left
// as it is.
void TQ3XGenericAttendeesSelectionController::AddOrRemoveAllModeratorRight() {
  bool give = false;
  for (int32_t i = 0; i < FAttendeesList->GetCount() && !give; ++i) {
    const IQ3XAttendeeInfosPtr a = Query<IQ3XAttendeeInfos>(FAttendeesList->Get(i));
    if (a && !IsLoggedUser(a->GetUserInfos()) && !a->HasRole(TQ3XRoleType::MODERATOR)) give = true;
  }
  for (int32_t i = 0; i < FAttendeesList->GetCount(); ++i) {
    const IQ3XAttendeeInfosPtr a = Query<IQ3XAttendeeInfos>(FAttendeesList->Get(i));
    if (!a || IsLoggedUser(a->GetUserInfos())) continue;
    if (give)
      a->AddRole(TQ3XRoleType::MODERATOR);
    else
      a->RemoveRole(TQ3XRoleType::MODERATOR);
  }
  UpdateAttendeesView();
}

// The rows are only marked inside the loop, because taking them off there would shift the indexes
// and skip attendees. The list is emptied afterwards in one go and the logged-in user put back
// with its status unchanged.
void TQ3XGenericAttendeesSelectionController::RemoveAllAttendees() {
  for (int32_t i = 0; i < FAttendeesList->GetCount(); ++i) {
    const IQ3XAttendeeInfosPtr a = Query<IQ3XAttendeeInfos>(FAttendeesList->Get(i));
    if (a && a != FLoggedUser && !IsLoggedUser(a->GetUserInfos())) MarkAttendeeRemoved(a);
  }
  FAttendeesList->Clear();
  FAttendeesList->Add(FLoggedUser);
  UpdateContactsView();
  UpdateAttendeesView();
}

// Takes registered users only, so directory rows, which Update creates with the DIRECTORY type,
// are passed over. The views are refreshed once at the end rather than for each contact, and also
// when AContacts is null.
void TQ3XGenericAttendeesSelectionController::AddAllAttendees(const Ptr<IQ3XInterfaceList>& AContacts) {
  for (int32_t i = 0; AContacts && i < AContacts->GetCount(); ++i) {
    const IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(AContacts->Get(i));
    if (user && !IsLoggedUser(user) && user->GetUserType() == EQ3XUserType::REGISTERED)
      AddAttendeeEntry(user);
  }
  UpdateContactsView();
  UpdateAttendeesView();
}

// The attendee list goes along as the disabled contacts, so this has to follow each change of the
// attendees as well as of the contacts. Directory rows are handed over second, into the same list
// box.
void TQ3XGenericAttendeesSelectionController::UpdateContactsView() {
  FView->SetContacts(FSelectedContactType, FSearchBoxFilterText, FContactList, FAttendeesList);
  if (FDirectoryContactList->GetCount() > 0)
    FView->UpdateDirectoryContacts(FDirectoryContactList, FAttendeesList);
}

// The second list names the rows the user may not act on: the whole list when read-only, otherwise
// just the logged-in user.
void TQ3XGenericAttendeesSelectionController::UpdateAttendeesView() {
  Ptr<IQ3XInterfaceList> disabled;
  if (FIsViewReadOnly) {
    disabled = FAttendeesList;
  } else {
    disabled = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    const IQ3XUserInfosPtr me = FLoggedUser->GetUserInfos();
    me->SetUserId(1);
    disabled->Add(me);
  }
  FView->SetAttendees(FAttendeesList, disabled);
}

// An unchanged text returns before the view is touched, and the view's timer handler relies on
// noticing that. The new text has to be stored before StartDirectorySearch, which takes its filter
// from the field.
void TQ3XGenericAttendeesSelectionController::OnSearchBoxChanged(const std::string& AText) {
  if (AText == FSearchBoxFilterText) return;
  FSearchBoxFilterText = AText;
  FView->SetContacts(FSelectedContactType, FSearchBoxFilterText, FContactList, FAttendeesList);
  StartDirectorySearch();
}

void TQ3XGenericAttendeesSelectionController::OnContactTypeChanged(TContactType AContactType) {
  if (AContactType != FSelectedContactType) {
    FSelectedContactType = AContactType;
    FView->SetContacts(FSelectedContactType, FSearchBoxFilterText, FContactList, FAttendeesList);
  }
  StartDirectorySearch();
}

void TQ3XGenericAttendeesSelectionController::StartDirectorySearch() {
  if (FSelectedContactType != TContactType::eContactEmail || !FIsDirectoryContactSearch) return;
  // Each search knows its filter: an answer that comes back after the
  // filter changed again describes rows the user no longer asked for.
  const std::string filter = FSearchBoxFilterText;
  // The callback holds the controller weakly, so a slow search does not keep a closed scene alive.
  // If the controller is gone when the answer comes, the answer is dropped.
  const Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)));
  FPendingOperations->Start(
      FContactRESTService->Search(filter, kGenericDirectorySearchMaxResults),
      Ptr<IQ3XObserver>(Make<TQ3XMethod2Observer>(
          [self, filter](const IInterfacePtr& ASubject) {
            Ptr<IQ3XObserver> observer;
            if (!WeakRefGetAs(self, observer)) return;
            if (auto* c = dynamic_cast<TQ3XGenericAttendeesSelectionController*>(observer.get()))
              c->OnDirectoryAnswer(filter, ASubject);
          },
          nullptr)));
}

// With "an" typed and then "ann", the answer for "an" no longer matches the field and is ignored.
// The comparison is by text, so going back to "an" makes a late first answer welcome again.
void TQ3XGenericAttendeesSelectionController::OnDirectoryAnswer(const std::string& AFilter,
                                                                const IInterfacePtr& ASubject) {
  Q3X_ASSERT(IsMainThread(), "TQ3XGenericAttendeesSelectionController.OnDirectoryAnswer");
  if (IsFinalized() || AFilter != FSearchBoxFilterText) return;
  Update(ASubject);
}

// Shared entry for the contact request of Activate and for directory answers that passed the
// filter check. Whatever is not a directory list, errors of a directory search included, goes on
// to OnContactsUpdate.
void TQ3XGenericAttendeesSelectionController::Update(const IInterfacePtr& ASubject) {
  if (IsFinalized()) return;
  Ptr<rest_contacts::IContactList> directory;
  if (Supports<rest_contacts::IContactList>(ASubject, directory)) {
    const Ptr<IQ3XInterfaceList> items = directory->GetItems();
    if (!items || items->GetCount() == 0) return;
    FDirectoryContactList->Clear();
    for (int32_t i = 0; i < items->GetCount(); ++i) {
      const Ptr<rest_contacts::IContact> contact = Query<rest_contacts::IContact>(items->Get(i));
      if (!contact) continue;
      const IQ3XUserInfosPtr user = FUserInfosUtil->CreateUserInfos(
          EQ3XUserType::DIRECTORY, contact->GetEmail(), contact->GetFirstName(), contact->GetLastName());
      user->SetCanAddAsContact(false);
      FDirectoryContactList->Add(user);
    }
    UpdateContactsView();
    return;
  }
  OnContactsUpdate(ASubject);
}

bool TQ3XGenericAttendeesSelectionController::OnContactsUpdate(const IInterfacePtr& ASubject) {
  Q3X_ASSERT(IsMainThread(), "TQ3XGenericAttendeesSelectionController.OnContactsUpdate");
  Ptr<IQ3XWebServiceError> error;
  if (Supports<IQ3XWebServiceError>(ASubject, error)) {
    // True from the notifier means the scene has to close; otherwise the message is shown in
    // place.
    if (FWarningNotifier->HandleError(error))
      CloseView();
    else
      FView->SetErrorMessage(error->GetExceptionMsg(wseNone));
    return true;
  }
  Ptr<IQ3XInterfaceList> contacts;
  if (!Supports<IQ3XInterfaceList>(ASubject, contacts)) return false;
  FContactList = contacts;
  UpdateContactsView();
  if (FView->GetState() == TQ3XGenericAttendeesSelectionSceneState::meassWaiting)
    FView->SetState(TQ3XGenericAttendeesSelectionSceneState::meassActive);
  return true;
}

void TQ3XGenericAttendeesSelectionController::Save() {
  if (!FAttendeesOnSaveHandler) return;
  FView->SetState(TQ3XGenericAttendeesSelectionSceneState::meassWaiting);
  // The handler gets a list of its own with every attendee the scene knows,
  // pending removals included; the shown list, which the wizard's pages
  // share, keeps what the user sees should the save be refused.
  const auto changes = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  // One object can be reached through several interface pointers with different addresses, so
  // duplicates are told by Identity. With me and Ann listed and Bob pending removal, the loops
  // below give me, Ann, Bob: the listed ones first in shown order, then what only the map knows.
  std::unordered_set<const IInterface*> listed;
  for (int32_t i = 0; i < FAttendeesList->GetCount(); ++i) {
    const IInterfacePtr item = FAttendeesList->Get(i);
    if (listed.insert(Identity(item).get()).second) changes->Add(item);
  }
  for (const auto& [key, attendee] : FAttendeesInfoMap)
    if (listed.insert(Identity(attendee).get()).second) changes->Add(attendee);
  const Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)));
  FAttendeesOnSaveHandler->Save(changes, [self](bool AStatus) {
    Ptr<IQ3XObserver> observer;
    if (!WeakRefGetAs(self, observer)) return;
    if (auto* c = dynamic_cast<TQ3XGenericAttendeesSelectionController*>(observer.get()))
      c->OnSaveFinalized(AStatus);
  });
}

void TQ3XGenericAttendeesSelectionController::OnSaveFinalized(bool ASaveStatus) {
  // A refused save leaves the scene with the handler's message, so that
  // Finish can be pressed again.
  if (ASaveStatus) CloseView();
}

Ptr<IQ3XStageController> TQ3XGenericAttendeesSelectionController::Stage() const {
  Ptr<IQ3XStageController> stage;
  if (FStageController) WeakRefGetAs(FStageController, stage);
  return stage;
}

void TQ3XGenericAttendeesSelectionController::Back() {
  if (const Ptr<IQ3XStageController> stage = Stage()) stage->PopScene();
}

// Can be reached from a late save answer, when the stage may already be gone; then there is
// nothing to leave.
void TQ3XGenericAttendeesSelectionController::CloseView() {
  const Ptr<IQ3XStageController> stage = Stage();
  if (!stage) return;
  if (stage->GetPageset())
    stage->AskToLeaveTheStage();
  else
    stage->PopToFirst();
}

// The base class goes first so that IsFinalized already turns late answers away while the pending
// operations are unlinked and the view is finalized.
void TQ3XGenericAttendeesSelectionController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  Deactivate();
  FinalizeIntf(FView);
}

}  // namespace q3x
