/*
 * Turns contact, attendee and organizer data into calls on the attendee selection view, and turns
 * service answers into lists or error messages. The free functions hold the batch and directory
 * search logic; they keep no state and work through the e-mail index, which folds ASCII case so
 * that look-ups ignore it. The helper class feeds a view it holds strongly and reaches the stage
 * through a weak reference, which may be gone by the time an answer arrives. Requests go out
 * through the pending operations list, and their answers come back as plain interfaces that are
 * sorted by asking which kind they support.
 */
#include "Client/Src/UI/Scene/AttendeesSelection/Impl/Q3XAttendeesSelectionControllerHelperImpl.h"

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMethod2Observer.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/Q3XWebServiceResult.h"
#include "WebServices/RESTContacts.h"

namespace q3x {

namespace {

// A person found in the directory, as the scene kit's contact.
class TQ3XDirectoryContact final : public TInterfacedObject, public IContact {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IContact)
  explicit TQ3XDirectoryContact(Ptr<rest_contacts::IContact> AFound) : FFound(std::move(AFound)) {}
  // The getters forward to the found person at the time of the call; nothing is copied when the
  // contact is wrapped.
  std::string GetFirstName() override { return FFound->GetFirstName(); }
  std::string GetLastName() override { return FFound->GetLastName(); }
  std::string GetEmail() override { return FFound->GetEmail(); }

 private:
  // Not null for contacts made by DirectoryContactsOf, which wraps an item only after Query has
  // found the interface. The getters rely on that and do not check.
  Ptr<rest_contacts::IContact> FFound;
};

}  // namespace

// A null AFound gives an empty list, not null. The view takes a non-null list as a directory
// answer, so a search without hits still counts as answered.
Ptr<IQ3XInterfaceList> DirectoryContactsOf(const Ptr<IQ3XInterfaceList>& AFound) {
  auto contacts = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (int32_t i = 0; AFound && i < AFound->GetCount(); ++i)
    if (Ptr<rest_contacts::IContact> found = Query<rest_contacts::IContact>(AFound->Get(i)))
      contacts->Add(MakeAs<IContact, TQ3XDirectoryContact>(std::move(found)));
  return contacts;
}

// The known contacts are shown first, so the view has rows while the directory search is still
// running. Other contact types stop there even when ADirectorySearch is true.
void ShowContactsAndSearchDirectory(const IQ3XAttendeesSelectionViewPtr& AView, const std::string& AFilter,
                                    TContactType AContactType, bool ADirectorySearch,
                                    const Ptr<IQ3XAsyncContactRESTService>& AContactRESTService, int32_t AMax,
                                    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                    const Ptr<IQ3XObserver>& AObserver) {
  AView->UpdateContacts(AFilter, AContactType);
  if (AContactType == TContactType::eContactEmail && ADirectorySearch)
    APendingOperations->Start(AContactRESTService->Search(AFilter, AMax), AObserver);
}

// False means the answer is of another kind and the view was not touched, so the caller can go on
// to test for other kinds. The filter passed on is the one stored in the answer, not the text now
// in the search box.
bool ShowDirectoryAnswer(const IInterfacePtr& AObservable, const IQ3XAttendeesSelectionViewPtr& AView) {
  Ptr<rest_contacts::IContactList> found;
  if (!Supports<rest_contacts::IContactList>(AObservable, found)) return false;
  AView->UpdateContacts(found->GetFilter(), TContactType::eContactEmail,
                        DirectoryContactsOf(found->GetItems()));
  return true;
}

// AList must not be null. ASkip is called just for items that really are users, so it may use its
// argument without a check.
std::vector<IQ3XUserInfosPtr> UsersToPerformOn(const Ptr<IQ3XInterfaceList>& AList,
                                               const std::function<bool(const IQ3XUserInfosPtr&)>& ASkip) {
  std::vector<IQ3XUserInfosPtr> users;
  users.reserve(size_t(AList->GetCount()));
  for (int32_t i = 0; i < AList->GetCount(); ++i)
    if (IQ3XUserInfosPtr u = Query<IQ3XUserInfos>(AList->Get(i)); u && !ASkip(u))
      users.push_back(std::move(u));
  return users;
}

// One user without the right is enough to choose adding. With a as the sole moderator, the users a
// and b give AddModeratorRight, since b fails the test; a alone gives RemoveModeratorRight. An
// empty AUsers also gives RemoveModeratorRight, because the loop finds nobody.
EAttendeeAction ResolveModeratorToggle(EAttendeeAction AAction, const std::vector<IQ3XUserInfosPtr>& AUsers,
                                       const std::function<bool(const std::string&)>& AIsModerator) {
  if (AAction != EAttendeeAction::AddOrRemoveModeratorRight) return AAction;
  for (const IQ3XUserInfosPtr& u : AUsers)
    if (!AIsModerator(u->GetEmail())) return EAttendeeAction::AddModeratorRight;
  return EAttendeeAction::RemoveModeratorRight;
}

// A null list leaves the index empty, so each look-up then misses. Items that are no users come
// out of Query as null and are dropped by Add.
TQ3XAttendeeEmailIndex::TQ3XAttendeeEmailIndex(const Ptr<IInterfaceList>& AUsers) {
  if (!AUsers) return;
  const int32_t count = AUsers->GetCount();
  FByEmail.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) Add(Query<IQ3XUserInfos>(AUsers->Get(i)));
}

bool TQ3XAttendeeEmailIndex::Contains(std::string_view AEmail) const {
  return FByEmail.contains(AsciiLowerCopy(AEmail));
}

IQ3XUserInfosPtr TQ3XAttendeeEmailIndex::First(std::string_view AEmail) const {
  const auto it = FByEmail.find(AsciiLowerCopy(AEmail));
  return it == FByEmail.end() ? nullptr : it->second;
}

// try_emplace leaves an existing entry alone, which is what keeps the first user of an e-mail. To
// put another user in its place, call Remove first.
void TQ3XAttendeeEmailIndex::Add(const IQ3XUserInfosPtr& AUser) {
  if (AUser) FByEmail.try_emplace(AsciiLowerCopy(AUser->GetEmail()), AUser);
}

void TQ3XAttendeeEmailIndex::Remove(std::string_view AEmail) { FByEmail.erase(AsciiLowerCopy(AEmail)); }

// Folds e-mails the same way as TQ3XAttendeeEmailIndex, so one text can be looked up in both with
// the same result.
TQ3XEmailSet::TQ3XEmailSet(const std::vector<std::string>& AEmails) {
  FEmails.reserve(AEmails.size());
  for (const std::string& e : AEmails) Add(e);
}

bool TQ3XEmailSet::Contains(std::string_view AEmail) const {
  return FEmails.contains(AsciiLowerCopy(AEmail));
}

void TQ3XEmailSet::Add(std::string_view AEmail) { FEmails.insert(AsciiLowerCopy(AEmail)); }

void TQ3XEmailSet::Remove(std::string_view AEmail) {
  if (const auto it = FEmails.find(AsciiLowerCopy(AEmail)); it != FEmails.end()) FEmails.erase(it);
}

// The result has one entry per organizer text, so an organizer named twice is listed twice. The
// entries are the attendee objects themselves, not copies.
Ptr<IQ3XInterfaceList> ModeratorListOf(const TQ3XAttendeeEmailIndex& AAttendees,
                                       const std::vector<std::string>& AOrganizersEmails) {
  auto moderators = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (const std::string& organizer : AOrganizersEmails) {
    const IQ3XUserInfosPtr attendee = AAttendees.First(organizer);
    Q3X_ASSERT(attendee != nullptr);
    moderators->Add(attendee);
  }
  return moderators;
}

// Stores the collaborators and then hands the connection data to both services, which has to
// happen before RequestContact can use the contact service. The stage controller is the one
// argument kept weakly.
TQ3XAttendeesSelectionControllerHelper::TQ3XAttendeesSelectionControllerHelper(
    const Ptr<IQ3XStageController>& AStageController,
    const IQ3XAttendeesSelectionViewPtr& AAttendeesSelectionView,
    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations, const Ptr<IQ3XConnectInfos>& AConnectInfos,
    const Ptr<IQ3XWebServiceWarningNotifier>& AWebServiceWarningNotifer,
    const Ptr<IQ3XAsyncUserService>& AUserService, const Ptr<IQ3XAsyncContactService>& AContactService,
    bool AIsViewReadOnly)
    : FViewIsReadOnly(AIsViewReadOnly) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AAttendeesSelectionView != nullptr, "v");
  FView = AAttendeesSelectionView;
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(AWebServiceWarningNotifer != nullptr, "wn");
  FWarningNotifier = AWebServiceWarningNotifer;
  Q3X_ASSERT(AUserService != nullptr, "ms");
  FUserService = AUserService;
  Q3X_ASSERT(AContactService != nullptr, "ms");
  FContactService = AContactService;
  Q3X_ASSERT(APendingOperations != nullptr, "po");
  FPendingOperations = APendingOperations;
  // Starts with all four contact type flags off; they stay so until SetAllowedContactTypes is
  // called again on the view.
  FView->SetAllowedContactTypes(false, false, false, false);
  FUserService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  FContactService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
}

TQ3XAttendeesSelectionControllerHelper::~TQ3XAttendeesSelectionControllerHelper() = default;

// Null once the stage controller is gone, so callers test the result. The returned strong
// reference keeps the stage alive while the caller works with it.
Ptr<IQ3XStageController> TQ3XAttendeesSelectionControllerHelper::Stage() const {
  Ptr<IQ3XStageController> stage;
  WeakRefGetAs(FStageController, stage);
  return stage;
}

// Must run on the main thread, since it changes the view. True means the answer was a contact list
// or a service error and has been dealt with; false leaves it to the caller.
bool TQ3XAttendeesSelectionControllerHelper::OnAttendeesSelectionUpdate(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XAttendeesSelectionControllerHelper.OnAttendeesSelectionUpdate");
  Ptr<IQ3XInterfaceList> contacts;
  if (Supports<IQ3XInterfaceList>(AObservable, contacts)) {
    FView->SetContactList(contacts);
    // Just the waiting state is ended here. A view in another state, such as consulting or showing
    // an error, stays in it when contacts arrive.
    if (FView->GetState() == TQ3XAttendeesSelectionSceneState::meassWaiting)
      FView->SetState(TQ3XAttendeesSelectionSceneState::meassActive);
    return true;
  }
  Ptr<IQ3XWebServiceError> error;
  if (Supports<IQ3XWebServiceError>(AObservable, error)) {
    // An error that the notifier handles closes the scene; otherwise its message is shown in the
    // view, which stays open.
    if (FWarningNotifier->HandleError(error))
      CloseView();
    else
      FView->SetErrorMessage(error->GetExceptionMsg(wseNone));
    return true;
  }
  return false;
}

// Works out which attendees are shown as disabled and who is a moderator, then gives the view all
// three lists at once. With ann signed in and ann and bob attending, the disabled list holds ann;
// for a read-only view it holds both.
void TQ3XAttendeesSelectionControllerHelper::RefreshAttendeesList(
    const Ptr<IQ3XInterfaceList>& AAttendees, const std::vector<std::string>& AOrganizersEmails,
    const std::string& AConnectedUserMail) {
  Q3X_ASSERT(AAttendees != nullptr, "al");
  auto disabled = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  const int32_t count = AAttendees->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    const IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(AAttendees->Get(i));
    if (!user) continue;
    const bool isMe = SameTextAscii(user->GetEmail(), AConnectedUserMail);
    // This changes the user object held in AAttendees, so other holders of that object see the new
    // id too.
    if (isMe) user->SetUserId(1);
    if (isMe || FViewIsReadOnly) disabled->Add(user);
  }
  // The index is a temporary that ends with this statement. The moderator list holds its own
  // references, so it stays valid afterwards.
  const Ptr<IQ3XInterfaceList> moderators =
      ModeratorListOf(TQ3XAttendeeEmailIndex(AAttendees), AOrganizersEmails);
  FView->SetAttendees(AAttendees, moderators, disabled);
}

// Indexes the attendees afresh on each call and replaces just the moderators in the view; the
// attendee and disabled lists there stay as they are.
void TQ3XAttendeesSelectionControllerHelper::UpdateOrganizersList(
    const Ptr<IQ3XInterfaceList>& AAttendees, const std::vector<std::string>& AOrganizersEmails) {
  FView->UpdateOrganizersList(ModeratorListOf(TQ3XAttendeeEmailIndex(AAttendees), AOrganizersEmails));
}

// Sends nothing once the stage is gone. The answer goes to OnRequestContact.
void TQ3XAttendeesSelectionControllerHelper::RequestContact(const std::string& AEmail) {
  if (!Stage()) return;
  FPendingOperations->Start(FContactService->RequestContact(AEmail),
                            Method2Observer(this, &TQ3XAttendeesSelectionControllerHelper::OnRequestContact));
}

void TQ3XAttendeesSelectionControllerHelper::OnRequestContact(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XAttendeesSelectionControllerHelper.OnRequestContact");
  // A boolean answer ends the matter whatever its value; nothing is shown to the user.
  if (Supports<IQ3XBoolean>(AObservable)) return;
  Ptr<IQ3XWebServiceError> error;
  // Supports has to come first, because it fills error for HandleError. Answers of unknown kinds
  // and errors already handled by the notifier both end here.
  if (!Supports<IQ3XWebServiceError>(AObservable, error) || FWarningNotifier->HandleError(error)) return;
  // Logged as an error, not a fatal record: fatal records become bug
  // reports, and a refused contact request is no fault of the program.
  LogHook()->LogError(this, "TQ3XAttendeesSelectionControllerHelper.OnRequestContact error: " +
                                error->GetExceptionMsg(wseNone));
}

// Does nothing when the stage is gone. With a page set the stage is asked to leave; without one it
// goes back to its first scene.
void TQ3XAttendeesSelectionControllerHelper::CloseView() {
  const Ptr<IQ3XStageController> stage = Stage();
  if (!stage) return;
  if (stage->GetPageset())
    stage->AskToLeaveTheStage();
  else
    stage->PopToFirst();
}

}  // namespace q3x
