/*
 * Connects the contact web services, the push channel and the main menu to the contact list view.
 * Initialize hands the connect infos to the services, Activate registers the observers and
 * requests fresh data, Deactivate removes them, and Finalize ends the controller for good.
 * Contacts, search answers, add answers and menu changes all enter through Update, which tells
 * them apart by the interface they support. Pending requests and private conversations have
 * closures of their own. Since answers can arrive late, the handlers return once the controller is
 * finalized.
 */
#include "Client/Src/UI/Scene/ContactList/Impl/Q3XContactListSceneControllerImpl.h"

#include <string_view>
#include <vector>

#include "Client/Src/UI/Scene/AddContact/Q3XAddContactScene.h"
#include "Client/Src/UI/Scene/ContactRequest/Q3XContactRequestScene.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Q3XConversationInfos.h"
#include "WebServices/Q3XWebServiceResult.h"
#include "WebServices/RESTActivities.h"
#include "WebServices/RESTContacts.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x {

namespace contact_list_controller_detail {
constexpr const char* kContactSceneName = "contactScene";
}  // namespace contact_list_controller_detail

using namespace contact_list_controller_detail;

TQ3XContactListController::TQ3XContactListController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XStageController>& AModelStage,
    const Ptr<IQ3XContactListView>& AView, const Ptr<IQ3XAsyncServicePeriodicOperation>& AMyContacts,
    const Ptr<IQ3XAsyncServicePeriodicOperation>& APendingContacts,
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XAsyncServiceOperationList>& AOperations,
    const Ptr<IQ3XAsyncConversationService>& AConversationService,
    const Ptr<IQ3XAsyncContactRESTService>& AContactRESTService,
    const Ptr<IQ3XMessageListDisplayer>& AMessageListDisplayer,
    const Ptr<IQ3XInstantMeetingHelper>& AInstantMeetingHelper,
    const Ptr<IQ3XMainMenuManager>& AMainMenuManager, const Ptr<IQ3XBus>& ABus, bool ADirectorySearchEnabled)
    : FDirectorySearchEnabled(ADirectorySearchEnabled) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  // The stage that shows this scene is held weakly, so each use has to fetch it and cope with its
  // absence.
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AModelStage != nullptr, "sc");
  FModelStage = AModelStage;
  // The same stage is kept twice: strongly in FModelStage, where AddContact pushes, and weakly
  // here for the model that ShowContactInfos builds.
  FMainStage = WeakRef(AModelStage);
  Q3X_ASSERT(AView != nullptr, "clv");
  FView = AView;
  Q3X_ASSERT(AMyContacts != nullptr, "mc");
  FMyContacts = AMyContacts;
  Q3X_ASSERT(APendingContacts != nullptr, "mpc");
  FPendingContacts = APendingContacts;
  Q3X_ASSERT(AConnectInfos != nullptr, "ci");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(AOperations != nullptr, "po");
  FOperations = AOperations;
  Q3X_ASSERT(AConversationService != nullptr, "Assertion failure");
  FConversationService = AConversationService;
  Q3X_ASSERT(AMessageListDisplayer != nullptr, "mld");
  FMessageListDisplayer = AMessageListDisplayer;
  Q3X_ASSERT(AInstantMeetingHelper != nullptr, "imh");
  FInstantMeetingHelper = AInstantMeetingHelper;
  Q3X_ASSERT(AMainMenuManager != nullptr, "mmn");
  FMainMenuManager = AMainMenuManager;
  Q3X_ASSERT(ABus != nullptr, "bus");
  FBus = ABus;
  Q3X_ASSERT(AContactRESTService != nullptr, "Assertion failure");
  FContactRESTService = AContactRESTService;
  // Held by the controller only: the periodic operation keeps it while the
  // scene is active, and it does nothing once the scene is finalized.
  FPendingObserver =
      closure::IQ3XObserver([this](const IInterfacePtr& AAnswer) { OnGetMyPendingContacts(AAnswer); });
  // Comes last, when the members that BusMessageReceived relies on are set. The subscription lasts
  // until Finalize and not just until Deactivate, so contact activities refresh the lists even
  // while another scene is on top.
  FBus->Subscribe(Ptr<IQ3XBusReceiver>(static_cast<IQ3XBusReceiver*>(this)),
                  cBusChannel_QMDSComMgr_Websocket_ANALYSE_ACTIVITY, true);
}

// Has to run before Activate, whose refresh already sends requests through these services.
void TQ3XContactListController::Initialize() {
  const auto infos = Ptr<IQ3XBaseConnectInfos>(FConnectInfos);
  FMyContacts->SetUp(infos);
  FConversationService->SetUp(infos);
  FContactRESTService->SetUp(infos);
}

void TQ3XContactListController::Activate() {
  FMainMenuManager->RegisterObserver(Self());
  // The contacts are observed only while the menu is open. If it is closed now, the mOpen case of
  // Update adds the observer later.
  if (FMainMenuManager->GetMenuState() == TQ3XMainMenuState::mOpen) FMyContacts->AddObserver(Self(), false);
  FPendingContacts->AddObserver(FPendingObserver, false);
  // Comes after the observers are added, so that the answers find a receiver.
  RefreshLists();
}

void TQ3XContactListController::Deactivate() {
  // The calls helper stays usable: the scene may come back on top (after
  // the contact details or the requests) and its calls must still work.
  if (FOperations) FOperations->Unlink();
  // Undoes Activate. Finalize calls this method again, and with a closed menu the contacts were
  // not observed at all, so removing an observer that is not registered has to be harmless.
  if (FMainMenuManager) FMainMenuManager->UnregisterObserver(Self());
  if (FMyContacts) FMyContacts->RemoveObserver(Self());
  if (FPendingContacts && FPendingObserver) FPendingContacts->RemoveObserver(FPendingObserver);
}

void TQ3XContactListController::Finalize() {
  // Makes a second call do nothing.
  if (IsFinalized()) return;
  // The base goes first, so that an answer arriving during the steps below already meets a
  // finalized controller.
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  Deactivate();
  FinalizeIntf(FInstantMeetingHelper);
  FinalizeIntf(FView);
  if (FBus) FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(static_cast<IQ3XBusReceiver*>(this)));
  // Released only after Deactivate, which needs this very object to remove it from the pending
  // operation.
  FPendingObserver.reset();
}

void TQ3XContactListController::RefreshLists() {
  FMyContacts->Refresh();
  FPendingContacts->Refresh();
  // New contacts redraw the list without the directory's users, so a search in progress is asked
  // again to bring them back.
  const std::string search = FView->GetSearchValue();
  if (!search.empty()) SearchDirectory(search);
}

void TQ3XContactListController::SearchDirectory(const std::string& AText) {
  if (!FDirectorySearchEnabled || IsFinalized()) return;
  // The answer, limited to kDirectorySearchCount users, comes back to Update as an IContactList.
  FOperations->Start(FContactRESTService->Search(AText, kDirectorySearchCount), Self());
}

// The one entry point for several sources. Each branch returns after its own kind of answer, and
// an object that matches none is ignored.
void TQ3XContactListController::Update(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XContactListController.Update");
  if (IsFinalized()) return;
  if (const auto added = Query<IQ3XBoolean>(AObservable)) {
    // True means that the contact was added, so the lists are fetched again; false changes
    // nothing.
    if (added->GetValue()) RefreshLists();
    return;
  }
  // For example, the answer for "ann" is dropped when the box already holds "anna".
  if (const auto found = Query<rest_contacts::IContactList>(AObservable)) {
    // Answers may come out of order: one for an older search text would
    // list its users under the text the user has typed since.
    if (found->GetFilter() != FView->GetSearchValue()) return;
    FView->UpdateDirectoryContacts(found->GetFilter(), TContactType::eContactEmail, found->GetItems());
    return;
  }
  if (const auto contacts = Query<IQ3XInterfaceList>(AObservable)) {
    // Remembered so that GetContactList can redraw the contacts without a new request.
    FLastContactList = contacts;
    FView->UpdateList(contacts);
    FView->GiveFocus();
    return;
  }
  // Errors of the list, the search and the add are not shown: fresh data
  // comes with the next refresh.
  if (Supports<IQ3XWebServiceError>(AObservable)) return;
  if (const auto menu = Query<IQ3XMainMenuManager>(AObservable)) {
    switch (menu->GetMenuState()) {
      case TQ3XMainMenuState::mOpen:
        FMyContacts->AddObserver(Self(), false);
        // Fetches at once instead of waiting for the next period, as the list may have aged while
        // the menu was closed.
        FMyContacts->Refresh();
        break;
      case TQ3XMainMenuState::mClose:
        FMyContacts->RemoveObserver(Self());
        break;
      // While the menu moves, observation stays as it was; only the two end states change it.
      case TQ3XMainMenuState::mOpening:
      case TQ3XMainMenuState::mClosing:
        break;
    }
  }
}

// Separate from Update because this answer is an IQ3XInterfaceList too and would be shown there as
// the contacts. An answer of another kind, such as an error, leaves the last count on the button.
void TQ3XContactListController::OnGetMyPendingContacts(const IInterfacePtr& AAnswer) {
  Q3X_ASSERT(IsMainThread(), "TQ3XContactListController.OnGetMyPendingContacts");
  if (IsFinalized()) return;
  if (const auto pending = Query<IQ3XInterfaceList>(AAnswer)) FView->SetContactRequest(pending->GetCount());
}

void TQ3XContactListController::BusMessageReceived(const IInterfacePtr& APayLoad,
                                                   const std::string& ASourceChannel) {
  // Filters step by step: the channel, then a contact activity, then its data. Whatever fails a
  // test is ignored without a message.
  if (IsFinalized() || ASourceChannel != cBusChannel_QMDSComMgr_Websocket_ANALYSE_ACTIVITY) return;
  const auto activity = Query<rest_activities::IActivity>(APayLoad);
  if (!activity || activity->GetType() != rest_activities::TActivityType::CONTACT) return;
  const auto data = Query<rest_activities::IContactActivityData>(activity->GetData());
  if (!data) return;
  const rest_activities::TContactActivityType type = data->GetType();
  // Of the contact activities, only an accepted or a denied request triggers a refresh here.
  if (type == rest_activities::TContactActivityType::ANSWER_ACCEPTED ||
      type == rest_activities::TContactActivityType::REQUEST_DENIED)
    RefreshLists();
}

void TQ3XContactListController::AddContact() {
  // The add contact scene's model is the connect infos themselves.
  FModelStage->PopToFirstAndPush(kAddContactSceneName, FConnectInfos, true);
}

// Only the e-mail goes to the service. The answer reaches Update, where true refreshes the lists.
void TQ3XContactListController::AddContact(const IQ3XUserInfosPtr& AUser) {
  if (!AUser || IsFinalized()) return;
  FOperations->Start(FContactRESTService->AddContact(AUser->GetEmail()), Self());
}

void TQ3XContactListController::ContactRequests() {
  Ptr<IQ3XStageController> stage;
  // Does nothing when the stage no longer exists.
  if (WeakRefGetAs(FStageController, stage)) stage->PushScene(kContactRequestSceneName, FConnectInfos, true);
}

void TQ3XContactListController::ShowContactInfos(const IQ3XContactInfosPtr& AContact) {
  // The contact scene needs several objects, so they travel as one list under names it can look
  // up. These names are a contract with that scene and must change on both sides together.
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("ConnectInfos", FConnectInfos);
  model->AddSceneModel("UserInfos", AContact);
  Ptr<IQ3XStageController> mainStage;
  // If the main stage is gone, the entry is left out and the scene is pushed without it.
  if (WeakRefGetAs(FMainStage, mainStage)) model->AddSceneModel("MainStageController", mainStage);
  Ptr<IQ3XStageController> stage;
  if (WeakRefGetAs(FStageController, stage)) stage->PushScene(kContactSceneName, model, true);
}

void TQ3XContactListController::SendTextMessageToContact(const IQ3XContactInfosPtr& AContact) {
  if (!AContact || IsFinalized()) return;
  // The service wants both participants, so the signed-in user is built from the connect infos.
  const auto me = MakeAs<IQ3XUserInfos, TQ3XUserInfos>(
      MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(
          EQ3XUserType::REGISTERED, FConnectInfos->GetEmail(), FConnectInfos->GetFirstName(),
          FConnectInfos->GetLastName(), std::string(), std::string()),
      0, UserOnlineStatusType::ONLINE, nullptr, nullptr);
  auto users = MakeAs<IQ3XInterfaceList, TQ3XCloneItemsList>();
  users->Add(me);
  users->Add(AContact);
  Q3X_ASSERT(users->GetCount() == 2, "Assertion failure");
  // The own address comes first, then the contact's.
  const std::vector<std::string> emails = {me->GetEmail(), AContact->GetEmail()};
  // The closure captures a plain this, so the controller is handed along as a counted pointer to
  // stay alive until the answer comes. The pending observer does without this because the
  // controller itself owns it.
  FOperations->Start(
      FConversationService->GetPrivateConversationAndMessages(emails),
      closure::IQ3XObserver([this](const IInterfacePtr& AAnswer) { OnPrivateConversation(AAnswer); },
                            {IInterfacePtr(static_cast<IQ3XObserver*>(this))}));
}

void TQ3XContactListController::OnPrivateConversation(const IInterfacePtr& AAnswer) {
  Q3X_ASSERT(IsMainThread(), "TQ3XContactListController.OnPrivateConversation");
  if (IsFinalized()) return;
  if (const auto conversation = Query<IQ3XConversationMessages>(AAnswer)) {
    // The conversation is passed on by its id alone; the displayer takes over from there.
    FMessageListDisplayer->ShowMessageList(conversation->GetConversationId());
    return;
  }
  // Unlike the errors in Update, this one is shown, because the user asked for the conversation
  // and would otherwise see no reaction.
  if (const auto error = Query<IQ3XWebServiceError>(AAnswer))
    FView->SetErrorMessage(error->GetExceptionMsg(wseNone));
}

void TQ3XContactListController::CallContact(bool AAudioOnly, const IQ3XContactInfosPtr& AContact) {
  if (!AContact || IsFinalized()) return;
  // The helper takes a list of users, here with the contact as its only entry.
  auto users = MakeAs<IQ3XInterfaceList, TQ3XCloneItemsList>();
  users->Add(AContact);
  FInstantMeetingHelper->VideoCall(AAudioOnly, users);
}

// Each contact is assigned fresh base infos made from its own e-mail, names, language and time
// zone, with the type set to REGISTERED. The entries change in place, so the lists kept by the
// view and by this controller see it too. The view calls this for each list it draws, so running
// it twice on the same contact must give the same result.
void TQ3XContactListController::Base32DecodeSpecialContacts(const Ptr<IQ3XInterfaceList>& AContacts) {
  if (!AContacts) return;
  for (int32_t i = 0; i < AContacts->GetCount(); ++i) {
    const IInterfacePtr entry = AContacts->Get(i);
    // A null entry is a broken list and asserts, whereas an entry that is not a contact is merely
    // skipped below.
    Q3X_ASSERT(entry != nullptr, "ii");
    const auto contact = Query<IQ3XContactInfos>(entry);
    if (!contact) continue;
    contact->Assign(MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(
        EQ3XUserType::REGISTERED, contact->GetEmail(), contact->GetFirstName(), contact->GetLastName(),
        contact->GetLanguage(), contact->GetTimeZoneID()));
  }
}

void TQ3XContactListController::GetContactList(const std::string& AFilter) {
  // Redraws the known contacts at once, filtered by the current text, while the directory is still
  // being asked. Before the first contacts arrive there is nothing to redraw and only the search
  // runs.
  if (FLastContactList) FView->UpdateList(FLastContactList);
  SearchDirectory(AFilter);
}

}  // namespace q3x
