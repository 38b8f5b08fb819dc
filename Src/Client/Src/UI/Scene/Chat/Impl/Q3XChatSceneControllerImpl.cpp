/*
 * Joins the chat view, the chat manager, the file-transfer manager and the participant list. The
 * constructor registers the object as their callback, and Initialize, called afterwards, adds the
 * rights listener. What comes in passes an IsFinalized test and then reaches the view, at times
 * with a toast beside it; what the user does goes the other way, to the managers. Work that may
 * start on another thread or end late (toast buttons, the token answer) carries a weak reference
 * and gets back to the object through Alive. Finalize undoes the listeners and lets go of the
 * managers.
 */
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatSceneControllerImpl.h"

#include <algorithm>
#include <exception>

#include "Client/Src/UI/Scene/Reactions/Q3XReactions.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/Q3XWebConstants.h"
#include "WebServices/Q3XRESTEngine.h"

namespace q3x {

namespace chat_scene_detail {

constexpr const char* kUserRestBase = "https://{qmds-server}/meet/services/json";

// The controller behind a weak reference; null once it is gone or finalized.
TQ3XChatSceneController* Alive(const Ptr<IQ3XWeakRef>& AWeak, Ptr<IQ3XChatSceneController>& AHold) {
  // AHold carries the strong reference, so the returned raw pointer is good just as long as the
  // caller's AHold lives. Declare it in the same scope as the use.
  if (!WeakRefGetAs(AWeak, AHold)) return nullptr;
  auto* controller = dynamic_cast<TQ3XChatSceneController*>(AHold.get());
  return controller && !controller->IsFinalized() ? controller : nullptr;
}

}  // namespace chat_scene_detail

using namespace chat_scene_detail;

// Equal letters in different case tie: for "Anna" and "anna" neither is less, so a stable sort
// leaves them in their incoming order. When one name is the start of the other, the shorter comes
// first: "bob" and "Bobby" agree on three bytes, then 3 < 5 decides.
bool ChatMentionLess(const std::string& A, const std::string& B) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    // The cast to unsigned char puts UTF-8 bytes above 127 after the ASCII ones; where char is
    // signed they would be negative and sort first.
    const auto a = static_cast<unsigned char>(AsciiUpper(A[i]));
    const auto b = static_cast<unsigned char>(AsciiUpper(B[i]));
    if (a != b) return a < b;
  }
  return A.size() < B.size();
}

// ------------------------------------------------------------------ tasks

TQ3XChatOpenUrlTask::TQ3XChatOpenUrlTask(std::string AURL, Ptr<IQ3XHelpService> AHelpService)
    : FURL(std::move(AURL)), FHelpService(std::move(AHelpService)) {
  Q3X_ASSERT(FHelpService, "hs");
}

void TQ3XChatOpenUrlTask::Execute() {
  const std::string url = ToWebUrl(FURL);
  if (!url.empty()) FHelpService->OpenURL(url);
}

TQ3XChatDownloadFileTask::TQ3XChatDownloadFileTask(std::string AFileUUID,
                                                   const Ptr<IQ3XChatSceneController>& AChatController)
    : FFileUUID(std::move(AFileUUID)), FChatController(WeakRef(AChatController)) {
  Q3X_ASSERT(!FFileUUID.empty(), "uuid");
}

void TQ3XChatDownloadFileTask::Execute() {
  // The toast may run its buttons on another thread: the work goes to the
  // main thread, where the controller lives.
  ForceQueue([weak = FChatController, uuid = FFileUUID] {
    // Taken here, on the main thread, and held to the end of the closure, so the controller can't
    // be destroyed between GetFile and ShowChatPanel.
    Ptr<IQ3XChatSceneController> hold;
    TQ3XChatSceneController* controller = Alive(weak, hold);
    if (!controller) return;
    try {
      controller->GetFile(uuid);
    } catch (const std::exception& e) {
      // A download folder gone bad: the panel shows the offer still.
      LogHook()->LogError(controller, &e, "TQ3XChatDownloadFileTask.Execute: the download did not start");
    }
    // Outside the try, so the panel opens whether or not GetFile threw.
    controller->ShowChatPanel();
  });
}

// ------------------------------------------------------------- controller

TQ3XChatSceneController::TQ3XChatSceneController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XChatSceneView>& AChatView,
    const Ptr<IQ3XChatManager>& AChatManager, const std::string& ANickName,
    const Ptr<IQ3XVisualNotification>& AVisualNotifier, const Ptr<IQ3XInMeetingView>& AInMeetingView,
    const Ptr<IQ3XFileTransferManager>& AFileTransferManager,
    const Ptr<IQ3XInMeetingRightsManager>& AInMeetingRightsManager, const Ptr<IQ3XHelpService>& AHelpService,
    const Ptr<IQ3XAsyncServiceOperationList>& AOperationList,
    const Ptr<IQ3XAsyncUserServiceEx>& AAsyncUserServiceEx,
    const Ptr<IQ3XAsyncUserServiceREST>& AAsyncUserServiceREST, const Ptr<IQ3XConnectInfos>& AConnectInfos,
    const Ptr<IQ3XConnectedUserList>& AConnectedUserList) {
  Q3X_ASSERT(AStageController, "sc");
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AChatView, "cv");
  FChatView = AChatView;
  Q3X_ASSERT(AChatManager, "cm");
  FChatManager = AChatManager;
  Q3X_ASSERT(AVisualNotifier, "vn");
  FVisualNotifier = AVisualNotifier;
  Q3X_ASSERT(AInMeetingView, "imv");
  FInMeetingView = AInMeetingView;
  Q3X_ASSERT(AFileTransferManager, "ftm");
  FFileTransferManager = AFileTransferManager;

  // The sending and receiving sides are separate interfaces of one manager. A manager that lacks
  // one of them is accepted: its callback is just not set, and SendFile or GetFile then finds no
  // target and does nothing.
  if (auto sender = Query<IQ3XFileManagerSender>(FFileTransferManager))
    sender->SetSendCallback(Ptr<IQ3XFileSenderCallback>(this));
  if (auto receiver = Query<IQ3XFileManagerReceiver>(FFileTransferManager))
    receiver->SetGetCallback(Ptr<IQ3XFileReceiverCallback>(this));
  FChatManager->SetChatCallBack(Ptr<IQ3XChatCallBack>(this));

  Q3X_ASSERT(AInMeetingRightsManager, "rm");
  FInMeetingRightsManager = WeakRef(AInMeetingRightsManager);
  FNickName = ANickName;
  Q3X_ASSERT(AHelpService, "hs");
  FHelpService = AHelpService;
  Q3X_ASSERT(AAsyncUserServiceREST, "rest");
  FAsyncUserServiceREST = AAsyncUserServiceREST;

  // The chooser starts switched off; FileSharingTokenAnswered turns it on once a usable token is
  // there.
  FChatView->ActivateExternalSharingProvider(TQ3XExternalProvider::none, nullptr);

  FConnectInfos = AConnectInfos;
  FUserService = AAsyncUserServiceEx;
  if (FUserService && FConnectInfos) FUserService->SetUp(Ptr<IQ3XBaseConnectInfos>(FConnectInfos));
  FConnectedUserList = AConnectedUserList;
  if (FConnectedUserList) FConnectedUserList->RegisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(this));

  // The token request stands last because of this return: all the wiring above must be done for a
  // controller that asks for no token too.
  if (!AOperationList || !FConnectInfos) return;
  FAsyncUserServiceREST->Setup(FConnectInfos, nullptr, kUserRestBase);
  // The closure holds a weak reference, so a request still under way doesn't keep the controller
  // alive, and an answer that comes after Finalize is dropped by Alive.
  const Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XChatSceneController>(this));
  AOperationList->Start(FAsyncUserServiceREST->GetFileSharingToken(nullptr, nullptr),
                        closure::IQ3XObserver([self](const IInterfacePtr& AAnswer) {
                          Ptr<IQ3XChatSceneController> hold;
                          if (TQ3XChatSceneController* c = Alive(self, hold))
                            c->FileSharingTokenAnswered(AAnswer);
                        }));
}

void TQ3XChatSceneController::FileSharingTokenAnswered(const IInterfacePtr& AAnswer) {
  const Ptr<rest::IFileSharingTokenDto> token = Query<rest::IFileSharingTokenDto>(AAnswer);
  const Ptr<IQ3XJX2Response> response = Query<IQ3XJX2Response>(AAnswer);
  const Ptr<IQ3XJX2ResponseInfos> infos = response ? response->GetInfos() : nullptr;
  // The same answer object is asked for both the token and the response status. If either
  // interface, the infos or the success flag is missing, the chooser quietly stays off.
  if (!token || !infos || !infos->GetSuccess().AsBoolean()) return;
  // The token is a bearer credential: it goes to an address that TLS
  // authenticates, or nowhere.
  const std::string base = token->GetbaseUrl().AsString();
  if (!AsciiLowerCopy(base).starts_with("https://")) {
    LogHook()->LogWarning(this, "The cloud storage address is not https: the cloud file chooser stays off");
    return;
  }
  FChatView->ActivateExternalSharingProvider(TQ3XExternalProvider::Nimbrel, token);
}

// Gives a strong reference for the length of one use, or null when the manager is gone, so callers
// must test the result.
Ptr<IQ3XInMeetingRightsManager> TQ3XChatSceneController::RightsManager() {
  Ptr<IQ3XInMeetingRightsManager> manager;
  WeakRefGetAs(FInMeetingRightsManager, manager);
  return manager;
}

void TQ3XChatSceneController::Finalize() {
  if (IsFinalized()) return;
  // The base goes first so that callbacks set off by the steps below already find the object
  // finalized and return.
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  if (auto manager = RightsManager())
    manager->UnRegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(this));
  // SendMessage and the file actions test for the manager rather than for IsFinalized, so these
  // resets are what turns them into no-ops. FChatView is finalized but not reset, and GetSceneView
  // still returns it.
  FChatManager.reset();
  if (auto finalizable = Query<IQ3XFinalizable>(FFileTransferManager)) finalizable->Finalize();
  FFileTransferManager.reset();
  if (auto finalizable = Query<IQ3XFinalizable>(FChatView)) finalizable->Finalize();
  if (FConnectedUserList)
    FConnectedUserList->UnregisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(this));
}

void TQ3XChatSceneController::Initialize() {
  // Sets the button from the present rights first, since the listener reports just later changes.
  // It calls the view, which is why the factory connects view and controller before Initialize.
  RefreshSendFileRight();
  if (auto manager = RightsManager())
    manager->RegisterAsRightsChangeAware(Ptr<IQ3XInMeetingRightsChangeAware>(this));
}

void TQ3XChatSceneController::Activate() {
  if (IsFinalized()) return;
  FChatView->ActivateListbox();
  FChatView->FocusOnTextEdit();
}

void TQ3XChatSceneController::Deactivate() {}

Ptr<IQ3XSceneView> TQ3XChatSceneController::GetSceneView() { return Ptr<IQ3XSceneView>(FChatView); }

void TQ3XChatSceneController::InitContent() {
  if (!IsFinalized()) FChatView->InitContent();
}

void TQ3XChatSceneController::SendMessage(const std::string& AMessage) {
  if (FChatManager) FChatManager->SendText(FNickName, AMessage);
}

void TQ3XChatSceneController::SendFile(const std::string& AFilePath) {
  if (auto sender = Query<IQ3XFileManagerSender>(FFileTransferManager)) sender->SendFile(AFilePath);
}

void TQ3XChatSceneController::CancelSendFile(const std::string& AFileUUID) {
  if (auto sender = Query<IQ3XFileManagerSender>(FFileTransferManager)) sender->CancelSendFile(AFileUUID);
}

void TQ3XChatSceneController::GetFile(const std::string& AFileUUID) {
  if (auto receiver = Query<IQ3XFileManagerReceiver>(FFileTransferManager)) receiver->GetFile(AFileUUID);
}

void TQ3XChatSceneController::CancelGetFile(const std::string& AFileUUID) {
  if (auto receiver = Query<IQ3XFileManagerReceiver>(FFileTransferManager))
    receiver->CancelGetFile(AFileUUID);
}

void TQ3XChatSceneController::OpenFile(const std::string& AFileUUID) {
  if (FFileTransferManager) FFileTransferManager->OpenFile(AFileUUID);
}

void TQ3XChatSceneController::OpenFolder(const std::string& AFileUUID) {
  if (FFileTransferManager) FFileTransferManager->OpenFolder(AFileUUID);
}

bool TQ3XChatSceneController::ChatPanelShown() {
  return FInMeetingView->GetSecondStageCurrentScene() == cChatSceneName;
}

void TQ3XChatSceneController::ReceivedText(int32_t, const std::string& ANickname, const std::string& AText) {
  if (IsFinalized()) return;
  // A negative value means the text is no reaction. One that is visible on the audio/video tile is
  // dropped here, before both the chat list and the toast; other reactions go on as ordinary text.
  const int32_t reaction = ReactionFromString(AText);
  if (reaction >= 0 && TQ3XReactionsHelper{static_cast<TQ3XReactions>(reaction)}.VisibleOnAudioVideo())
    return;
  FChatView->AddReceivedText(ANickname, AText);
  // A toast needs a text: an empty one from a peer raises none.
  if (AText.empty() || ChatPanelShown()) return;
  Ptr<IQ3XThreadPoolTask> button;
  // The button stays null for plain text. A click on the toast itself runs this object's Execute,
  // which shows the panel, whereas the button opens the address.
  if (IsWebAddress(AText)) button = MakeAs<IQ3XThreadPoolTask, TQ3XChatOpenUrlTask>(AText, FHelpService);
  FVisualNotifier->Show(AText, ANickname, TQ3XVisualNotificationType::vntChat, true,
                        Ptr<IQ3XThreadPoolTask>(this), button);
}

void TQ3XChatSceneController::FileStateChanged(const Ptr<IQ3XFileTransfer>& AFileTransfer) {
  if (!IsFinalized() && AFileTransfer) FChatView->FileStateChanged(AFileTransfer);
}

void TQ3XChatSceneController::OnDownloadAvailable(const Ptr<IQ3XFileTransfer>& AFileTransfer) {
  if (IsFinalized() || !AFileTransfer) return;
  // Only a fresh offer is announced: its countdown starts at 10 seconds.
  if (AFileTransfer->GetCountdown() >= 10 && !ChatPanelShown() && !AFileTransfer->GetUUID().empty()) {
    const Ptr<IQ3XThreadPoolTask> download = MakeAs<IQ3XThreadPoolTask, TQ3XChatDownloadFileTask>(
        AFileTransfer->GetUUID(), Ptr<IQ3XChatSceneController>(this));
    FVisualNotifier->Show(AFileTransfer->GetFilename(),
                          Format(GetRSText("RS_FILE_AVAILABLE"), AFileTransfer->GetSenderNickName()),
                          TQ3XVisualNotificationType::vntFileTransfer, true, Ptr<IQ3XThreadPoolTask>(this),
                          download);
  }
  // Reached with or without a toast, so the view learns of each countdown step.
  FileStateChanged(AFileTransfer);
}

// The transfer object carries its own state, so these events all end in the same view update; the
// user names of the accepted and declined events aren't used.
void TQ3XChatSceneController::OnDownloadProgress(const Ptr<IQ3XFileTransfer>& T) { FileStateChanged(T); }
void TQ3XChatSceneController::OnDownloadComplete(const Ptr<IQ3XFileTransfer>& T) { FileStateChanged(T); }
void TQ3XChatSceneController::OnDownloadFailed(const Ptr<IQ3XFileTransfer>& T) { FileStateChanged(T); }
void TQ3XChatSceneController::OnUploadCountdown(const Ptr<IQ3XFileTransfer>& T) { FileStateChanged(T); }
void TQ3XChatSceneController::OnDownloadAccepted(const Ptr<IQ3XFileTransfer>& T, const std::string&) {
  FileStateChanged(T);
}
void TQ3XChatSceneController::OnDownloadDeclined(const Ptr<IQ3XFileTransfer>& T, const std::string&) {
  FileStateChanged(T);
}
void TQ3XChatSceneController::OnUploadProgress(const Ptr<IQ3XFileTransfer>& T) { FileStateChanged(T); }
void TQ3XChatSceneController::OnUploadFailed(const Ptr<IQ3XFileTransfer>& T) { FileStateChanged(T); }

void TQ3XChatSceneController::Execute() {
  // May run on a pool thread, so nothing of the controller is touched here beyond making the weak
  // reference.
  ForceQueue([weak = WeakRef(Ptr<IQ3XChatSceneController>(this))] {
    Ptr<IQ3XChatSceneController> hold;
    if (TQ3XChatSceneController* c = Alive(weak, hold)) c->ShowChatPanel();
  });
}

void TQ3XChatSceneController::ShowChatPanel() {
  if (!IsFinalized()) FInMeetingView->ShowChatScene();
}

// The arguments are ignored and the whole list is read afresh, so there is no local copy that
// could drift from the participants.
void TQ3XChatSceneController::UserConnected(int32_t, const std::string&, bool) { RefreshMentions(); }
void TQ3XChatSceneController::UserDisconnected(int32_t) { RefreshMentions(); }
void TQ3XChatSceneController::OnRightsChange(const Ptr<IQ3XAttendee>&) { RefreshSendFileRight(); }

void TQ3XChatSceneController::RefreshSendFileRight() {
  if (IsFinalized()) return;
  const Ptr<IQ3XInMeetingRightsManager> manager = RightsManager();
  // With the rights manager gone the button keeps its last state.
  if (!manager) return;
  const TQ3XInMeetingRights rights = manager->GetMyRights();
  // Either right is enough: a moderator without the sharing right can still send files.
  FChatView->ToggleSendFile(rights.Contains(crCanModerate) || rights.Contains(crCanShare));
}

void TQ3XChatSceneController::RefreshMentions() {
  if (IsFinalized()) return;
  // The attendees come from the participant list object, asked for its rights-manager interface,
  // not from FInMeetingRightsManager. Without a list, or without that interface, the view keeps
  // its old mentions.
  const Ptr<IQ3XInMeetingRightsManager> manager = Query<IQ3XInMeetingRightsManager>(FConnectedUserList);
  if (!manager) return;
  std::vector<std::string> nicknames;
  for (const Ptr<IQ3XAttendee>& attendee : manager->GetAttendeeList())
    if (attendee) nicknames.push_back(attendee->GetNickName());
  // For example "bob", "Anna", "anna" becomes "Anna", "anna", "bob". Duplicates and the local
  // user's own nickname stay in; ChatMentionListHtml leaves the latter out.
  std::stable_sort(nicknames.begin(), nicknames.end(), ChatMentionLess);
  FChatView->UpdateMentions(nicknames);
}

}  // namespace q3x
