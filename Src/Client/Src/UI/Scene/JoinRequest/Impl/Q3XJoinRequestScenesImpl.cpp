/*
 * Runs the two scenes for a user who wants to enter a meeting without an invitation: one sends the
 * request, the next waits for the organizer's answer. The request goes out under a registered or
 * an anonymous identity, and an anonymous answer first turns into login data and a managed token
 * before the waiting scene opens. There the decision comes by polling or as a pushed activity, the
 * first one counts, and it leads to a countdown and the status callback or to the scene's removal.
 * The factories connect each view and controller before Initialize starts the work. Service
 * answers reach a controller through a weak reference and are dropped once it is finalized.
 */
#include "Client/Src/UI/Scene/JoinRequest/Impl/Q3XJoinRequestScenesImpl.h"

#include <cstdlib>
#include <utility>

#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectByPinSceneImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionHostImpl.h"
#include "Common/Media/Q3XAudioVideoSettings.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XIniConfig.h"
#include "Packages/DI/DIComponentManager.h"
#include "Packages/PlatformTools/impl/Q3XExternalAppControllerFactoryImpl.h"
#include "Packages/PlatformTools/impl/Q3XSimpleWavePlayerLinuxImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XDateUtils.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XCrossTimerImpl.h"
#include "UI/Q3XAnonymousRequestStorage.h"
#include "UI/Q3XSceneRouting.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Q3XRestErrors.h"
#include "WebServices/Q3XWebServiceResult.h"
#include "WebServices/RESTActivities.h"

namespace q3x {

namespace {

// Finalizes an owned interface and clears the variable.
template <class I>
void JrFinalize(Ptr<I>& AIntf) {
  // Clearing the variable matters as much as finalizing: PollTick and CountdownTick take a null
  // FTimer as a sign to stop, and StopTimer can be called again after it.
  if (Ptr<IQ3XFinalizable> f = Query<IQ3XFinalizable>(AIntf)) f->Finalize();
  AIntf = nullptr;
}

// Pops the stage's current scene after the current handler has returned.
void JrQueuePop(const Ptr<IQ3XWeakRef>& AStage) {
  // Popping the scene can finalize the controller whose method is still running, so the pop waits
  // in the main thread queue. The weak reference is copied into the closure; if the stage has gone
  // by then, nothing happens.
  ForceQueue([AStage] {
    Ptr<IQ3XStageController> stage;
    if (WeakRefGetAs(AStage, stage)) stage->PopScene();
  });
}

}  // namespace

// --- the join request: view ------------------------------------------------------------

TQ3XAskForMeetingParticipationFmxSceneView::TQ3XAskForMeetingParticipationFmxSceneView() {
  setName("AskForMeetingParticipationFrame");
  BuildColumn("", 500);
  FInfoLabel = AddLabel("infoLabel",
                        "You are not invited to the meeting you are trying to join, do you want to send a "
                        "request to the organizer?",
                        0);
  FInfoLabel->setStyleName("scene_labelstyle");
  FMeetingInfosPanel = AddNamedControl<ui::Panel>(this, FVertScrollBox, "MeetingInfosPanel", ui::Align::Top);
  FMeetingInfosPanel->setStyleName("MeetingNoInfos");
  Place(FMeetingInfosPanel, 150, 40);
  FSendButton = AddButton("SendButton", "validate_buttonstyle", "Send a request", 40);
  FCancelButton = AddButton("CancelButton", "border_shellButtonStyle", "Cancel", 12);
  // The controller is looked up at the click, not when the view is built, as it is set only
  // afterwards. A click after Finalize finds none and does nothing.
  FSendButton->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->SendRequest();
  };
  // The local strong reference keeps the controller alive until Cancel has returned, even though
  // Cancel takes the scene off the stage.
  FCancelButton->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->Cancel();
  };
  // The same flags as ChangeSceneState(assInput), so the view is in its input state before a
  // controller exists.
  ShowState(false, true, false);
}

TQ3XAskForMeetingParticipationFmxSceneView::~TQ3XAskForMeetingParticipationFmxSceneView() {
  DetachHandlers(*this);
}

void TQ3XAskForMeetingParticipationFmxSceneView::SetController(
    const Ptr<IQ3XAskForMeetingParticipationController>& AController) {
  Q3X_ASSERT(AController, "c");
  // The controller holds the view strongly through FView; a strong reference back would keep both
  // alive for good.
  FController = WeakRef(AController);
}

// Null after Finalize, before SetController and when the controller has gone, so a single test is
// enough for the callers.
Ptr<IQ3XAskForMeetingParticipationController> TQ3XAskForMeetingParticipationFmxSceneView::Controller() {
  Ptr<IQ3XAskForMeetingParticipationController> c;
  if (IsFinalized() || !WeakRefGetAs(FController, c)) return nullptr;
  return c;
}

void TQ3XAskForMeetingParticipationFmxSceneView::Finalize() {
  TQ3XColumnSceneView::Finalize();
  FController = nullptr;
}

void TQ3XAskForMeetingParticipationFmxSceneView::ChangeSceneState(
    TQ3XAskForMeetingParticipationSceneState AState) {
  if (IsFinalized()) return;
  // assInput gives (false, true, false), assRequest (true, false, false) and assRequestError
  // (false, true, true). The second flag is the opposite of the first, and an error differs from
  // input only in the third.
  ShowState(AState == assRequest, AState != assRequest, AState == assRequestError);
}

void TQ3XAskForMeetingParticipationFmxSceneView::SetErrorMessage(const std::string& AErrorMessage) {
  if (IsFinalized()) return;
  SetErrorText(AErrorMessage);
}

void TQ3XAskForMeetingParticipationFmxSceneView::SetMeetingInfos(const Ptr<IQ3XMeetingListingInfos>& Value,
                                                                 bool AShowable) {
  if (IsFinalized()) return;
  // The panel's style shows no meeting field: the infos are only kept.
  FMeetingInfosPanel->setVisible(AShowable);
  FMeetingInfos = Value;
}

// --- the join request: controller ------------------------------------------------------

TQ3XAskForMeetingParticipationController::TQ3XAskForMeetingParticipationController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XAskForMeetingParticipationView>& AView,
    const Ptr<IQ3XAskForMeetingParticipationSceneInfos>& ASceneInfos,
    const Ptr<IQ3XApplicationContext>& AApplicationContext,
    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
    const Ptr<IQ3XAsyncMeetingAttendeeService>& AMeetingAttendeeService, const Ptr<IQ3XBus>& ABus,
    const Ptr<IQ3XTokenManager>& ATokenManager)
    : FView(AView),
      FSceneInfos(ASceneInfos),
      FApplicationContext(AApplicationContext),
      FPendingOperations(APendingOperations),
      FMeetingAttendeeService(AMeetingAttendeeService),
      FBus(ABus),
      FTokenManager(ATokenManager) {
  Q3X_ASSERT(AStageController, "snn");
  Q3X_ASSERT(FView, "snv");
  Q3X_ASSERT(FSceneInfos, "wfm");
  Q3X_ASSERT(FApplicationContext, "ac");
  Q3X_ASSERT(FPendingOperations, "po");
  Q3X_ASSERT(FMeetingAttendeeService, "mas");
  Q3X_ASSERT(FBus, "bus");
  Q3X_ASSERT(FTokenManager, "tm");
  Q3X_ASSERT(FSceneInfos->GetConnectInfos(), "ci");
  FStageController = WeakRef(AStageController);
  // The service gets its connection data here, before any call, because Initialize may already
  // send the request. This is why the connect infos are asserted above.
  FMeetingAttendeeService->SetUp(Ptr<IQ3XBaseConnectInfos>(FSceneInfos->GetConnectInfos()));
}

// Null when the stage has gone; the callers test for it.
Ptr<IQ3XStageController> TQ3XAskForMeetingParticipationController::Stage() {
  Ptr<IQ3XStageController> s;
  WeakRefGetAs(FStageController, s);
  return s;
}

// With automatic sending the request goes out at once and no meeting details are set. Otherwise
// the details are shown to a registered user, and also when there are no meeting connect infos,
// but not to an anonymous one.
void TQ3XAskForMeetingParticipationController::Initialize() {
  FView->ChangeSceneState(assInput);
  if (FSceneInfos->GetAutoSendRequest()) {
    SendRequest();
    return;
  }
  Ptr<IQ3XMeetingConnectInfos> mci = FSceneInfos->GetMeetingConnectInfos();
  if (!mci || !mci->GetIsAnonymous()) FView->SetMeetingInfos(FSceneInfos->GetMeetingListingInfos(), true);
}

// The base call comes first, so that IsFinalized() already holds while the rest is taken down and
// a late callback stops at its own test.
void TQ3XAskForMeetingParticipationController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  // Answers still on their way must not reach a scene that has left.
  FPendingOperations->Unlink();
  FinalizeIntf(FView);
  Deactivate();
}

// Without meeting connect infos it returns before it touches the view, which keeps its state.
// Otherwise the old error is cleared and the request state shown before the call starts, so the
// answer handlers find the view in that state.
void TQ3XAskForMeetingParticipationController::SendRequest() {
  if (IsFinalized()) return;
  Ptr<IQ3XMeetingConnectInfos> mci = FSceneInfos->GetMeetingConnectInfos();
  if (!mci) return;
  FView->SetErrorMessage("");
  FView->ChangeSceneState(assRequest);
  // The operation can outlast the scene, so its observer holds only a weak reference and does not
  // keep the controller alive.
  Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XAskForMeetingParticipationController>(this));
  // Copied into the observer, so that the answer is read by the handler that matches the call that
  // was made.
  const bool anonymous = mci->GetIsAnonymous();
  // An anonymous user is unknown to the service and sends a name along; for a registered one the
  // meeting's UID is enough, as SetUp has already supplied the connection data.
  Ptr<IQ3XAsyncServiceOperation> op =
      anonymous ? FMeetingAttendeeService->PostAnonymousJoinMeeting(mci->GetMeetingUID(), mci->GetFullname())
                : FMeetingAttendeeService->PostJoinMeeting(mci->GetMeetingUID());
  if (!op) return;
  FPendingOperations->Start(op, closure::IQ3XObserver([self, anonymous](const IInterfacePtr& AAnswer) {
                              Ptr<IQ3XAskForMeetingParticipationController> c;
                              if (!WeakRefGetAs(self, c)) return;
                              // The answer handlers are not part of the interface, hence the cast
                              // back to the class.
                              auto* controller =
                                  dynamic_cast<TQ3XAskForMeetingParticipationController*>(c.get());
                              if (!controller || controller->IsFinalized()) return;
                              if (anonymous)
                                controller->AnonymousAnswer(AAnswer);
                              else
                                controller->RegisteredAnswer(AAnswer);
                            }));
  if (anonymous) LogHook()->LogInfo(this, "Meeting participation request sent");
}

// Handles the registered user's answer. An error shows the service's own message and the error
// state, from which the request can be sent again.
void TQ3XAskForMeetingParticipationController::RegisteredAnswer(const IInterfacePtr& AAnswer) {
  if (Ptr<IQ3XWebServiceError> e = Query<IQ3XWebServiceError>(AAnswer)) {
    LogHook()->LogDebug(this, "%s PostJoinMeeting exception %s",
                        {TFormatArg(ClassName()), TFormatArg(e->GetExceptionMsg(wseNone))});
    FView->SetErrorMessage(e->GetExceptionMsg(wseNone));
    FView->ChangeSceneState(assRequestError);
    return;
  }
  if (!Query<IQ3XWebServiceSuccess>(AAnswer)) return;
  // Leaves the request state before the waiting scene opens, so that this scene is not still busy
  // should the user come back to it.
  FView->ChangeSceneState(assInput);
  OpenWaitingScene();
}

// Handles the anonymous answer, which carries more than a yes: a request UID and a token that
// stand in for an account. Unlike the registered case, an error is shown by the text belonging to
// its REST code, and the raw exception message goes only to the log.
void TQ3XAskForMeetingParticipationController::AnonymousAnswer(const IInterfacePtr& AAnswer) {
  if (Ptr<IQ3XWebServiceError> e = Query<IQ3XWebServiceError>(AAnswer)) {
    LogHook()->LogDebug(this, "%s PostAnonymousJoinMeeting exception %s",
                        {TFormatArg(ClassName()), TFormatArg(e->GetExceptionMsg(wseNone))});
    FView->SetErrorMessage(GetRestErrorCodeMessage(e->GetExceptionJSonCode()));
    FView->ChangeSceneState(assRequestError);
    return;
  }
  Ptr<IQ3XAnonymousJoinMeetingResult> r = Query<IQ3XAnonymousJoinMeetingResult>(AAnswer);
  if (!r) return;
  Ptr<IQ3XMeetingConnectInfos> mci = FSceneInfos->GetMeetingConnectInfos();
  Ptr<IQ3XConnectInfos> ci = FSceneInfos->GetConnectInfos();
  Ptr<IQ3XUserTokenResult> t = r->GetUserToken();
  if (!t) return;
  // Stored in the shared meeting infos before they are remembered and before the waiting scene
  // opens: that scene polls with this request UID, and StartManage below reads the token from the
  // same object.
  mci->SetRequestUID(r->GetRequestUID());
  mci->SetUserToken(
      IQ3XUserTokenPtr(Make<TQ3XJsonUserToken>(t->GetRefreshToken(), t->GetRefreshTokenExpiryDelay(),
                                               t->GetSessionToken(), t->GetSessionTokenExpiryDelay())));
  // Remembered across runs, so that the same link later resumes the
  // request (none in silent runs).
  if (Ptr<IQ3XAnonymousRequestStorage> storage = GetAnonymousRequestStorage(FApplicationContext))
    storage->AddMeetingConnectInfos(ci->GetQMDSAddress(), mci);
  // From here on the connect infos describe a temporary account: the request UID serves as both
  // login and email, and the password is the session token behind a fixed prefix. A token "abc"
  // gives "jwt_unauthenticated:abc". OpenWaitingScene passes this same object on.
  ci->SetFullname(mci->GetFullname());
  ci->SetEmail(r->GetRequestUID());
  ci->SetLogin(r->GetRequestUID());
  std::string password = "jwt_unauthenticated:" + t->GetSessionToken();
  ci->SetPassword(TQ3XSecureString(password));
  FView->ChangeSceneState(assInput);
  Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XAskForMeetingParticipationController>(this));
  // The waiting scene opens from the token manager's callback, not straight away. The user may
  // have left in the meantime, hence the weak reference and the IsFinalized test; the callback's
  // arguments are not needed.
  FTokenManager->StartManage(mci->GetUserToken(), false, true, [self](auto&&...) {
    Ptr<IQ3XAskForMeetingParticipationController> c;
    if (!WeakRefGetAs(self, c)) return;
    if (auto* controller = dynamic_cast<TQ3XAskForMeetingParticipationController*>(c.get()))
      if (!controller->IsFinalized()) controller->OpenWaitingScene();
  });
}

// Passes on the same scene infos object, so the waiting scene sees the request UID and token
// stored in it. Without a stage or a routing nothing opens.
void TQ3XAskForMeetingParticipationController::OpenWaitingScene() {
  Ptr<IQ3XStageController> stage = Stage();
  Ptr<IQ3XSceneRouting> routing = SceneRouting();
  if (stage && routing)
    routing->RoutAskToWaitingForMeetingParticipation(stage, FSceneInfos->GetConnectInfos(), FSceneInfos);
}

void TQ3XAskForMeetingParticipationController::Cancel() {
  // Nothing is withdrawn on the server.
  if (Ptr<IQ3XStageController> stage = Stage()) stage->PopScene();
}

// --- the join request: factory ---------------------------------------------------------

TQ3XAskForMeetingParticipationSceneFactory::TQ3XAskForMeetingParticipationSceneFactory(
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingAttendeeWebServiceFactory,
    const Ptr<IQ3XApplicationContext>& AApplicationContext)
    : FAsyncMeetingAttendeeWebServiceFactory(AAsyncMeetingAttendeeWebServiceFactory),
      FApplicationContext(AApplicationContext) {
  Q3X_ASSERT(FAsyncMeetingAttendeeWebServiceFactory, "ama");
  Q3X_ASSERT(FApplicationContext, "acnn");
}

Ptr<IQ3XSceneController> TQ3XAskForMeetingParticipationSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController, "sc");
  Q3X_ASSERT(ASceneModel, "sm");
  // Fetched and asserted before any view is created, so a missing token manager fails early.
  Ptr<IQ3XTokenManager> tokenManager =
      Query<IQ3XTokenManager>(FApplicationContext->GetContextObjectIntf(cCtxTokenManager));
  Q3X_ASSERT(tokenManager, "tm");
  // The typed pointer is kept because SetController is not on the view interface; the Ptr on the
  // next line holds the reference.
  auto* frame = TInterfacedFrame::Create<TQ3XAskForMeetingParticipationFmxSceneView>();
  Ptr<IQ3XAskForMeetingParticipationView> view(frame);
  // The scene gets an operation list of its own, so Unlink in Finalize drops this scene's answers
  // and no others.
  auto controller =
      MakeAs<IQ3XAskForMeetingParticipationController, TQ3XAskForMeetingParticipationController>(
          AStageController, view, As<IQ3XAskForMeetingParticipationSceneInfos>(ASceneModel),
          FApplicationContext, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
          Query<IQ3XAsyncMeetingAttendeeService>(
              FAsyncMeetingAttendeeWebServiceFactory->CreateAsyncService()),
          Query<IQ3XBus>(FApplicationContext->GetContextObjectIntf(cCtxInternalAppBus)), tokenManager);
  // The view must know its controller before Initialize, which can already send the request.
  frame->SetController(controller);
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

// --- the waiting room: view ------------------------------------------------------------

std::string WaitingRemainingTimeText(int64_t ASeconds) {
  // Shows minutes and seconds, leaving out a part that is zero: 125 gives "2 <RSMin> 5", 120 gives
  // "2 <RSMin>" and 45 gives "45 <RSSec>". Zero gives "0 <RSSec>", and hours are not split off, so
  // 7200 reads "120 <RSMin>".
  const int64_t m = ASeconds / 60;
  const int64_t r = ASeconds % 60;
  if (m > 0 && r > 0) return Format("%d %s %d", m, GetRSText("RSMin"), r);
  if (m > 0) return Format("%d %s", m, GetRSText("RSMin"));
  return Format("%d %s", r, GetRSText("RSSec"));
}

// Builds one layout for anonymous and one for registered users and hides both; SetIsAnonymous then
// shows the one that applies.
TQ3XWaitingForMeetingParticipationFmxSceneView::TQ3XWaitingForMeetingParticipationFmxSceneView() {
  setName("WaitingForMeetingParticipationFrame");
  BuildColumn("Your request has been sent", 500);
  FAnonymousLayout = AddNamedControl<ui::Layout>(this, FVertScrollBox, "AnonymousLayout", ui::Align::Client);
  FAnonymousLayout->setVisible(false);
  FRegisteredLayout =
      AddNamedControl<ui::Layout>(this, FVertScrollBox, "RegisteredLayout", ui::Align::Client);
  FRegisteredLayout->setVisible(false);
  auto label = [this](ui::Control* AParent, const std::string& AName, const std::string& AText, float AHeight,
                      float ATop) {
    auto* l = new ui::Label(this);
    l->setName(AName);
    l->setText(AText);
    l->setWordWrap(true);
    l->setStyleName("scene_centered_labelstyle");
    AddTopLine(l, AParent, AHeight, ATop);
    return l;
  };
  FAnonymousLabel =
      label(FAnonymousLayout, "AnonymousLabel",
            "The organizer has been notified of your arrival, please wait for him to let you in.", 48, 20);
  auto* panel = AddNamedControl<ui::Panel>(this, FAnonymousLayout, "MeetingInfosPanel", ui::Align::Top);
  panel->setStyleName("MeetingInfos");
  AddTopLine(panel, FAnonymousLayout, 150, 40);
  // Creates the fields without text; SetMeetingInfos fills them.
  auto field = [this, panel](const std::string& AName, float ATop) {
    auto* l = new ui::Label(this);
    l->setName(AName);
    AddTopLine(l, panel, 40, ATop);
    return l;
  };
  FSubjectLabel = field("Subject", 5);
  FCreatorLabel = field("Creator", 5);
  FDateLabel = field("Date", 5);
  // Hidden until the first SetWaitingMessage, which also replaces this text.
  FWaitingMsgLabel = label(FAnonymousLayout, "WaitingMsgLabel", "Participation request accepted", 48, 40);
  FWaitingMsgLabel->setVisible(false);
  FRegisteredLabel =
      label(FRegisteredLayout, "registeredLabel",
            "You will be notified as soon as the organizer has responded to your request.", 48, 20);
  // Overrides the centered style that the helper has just set.
  FRegisteredLabel->setStyleName("scene_labelstyle");
  FCloseButton = new ui::Button(this);
  FCloseButton->setName("CloseButton");
  FCloseButton->setStyleName("border_shellButtonStyle");
  FCloseButton->setText("Close this window");
  AddTopLine(FCloseButton, FRegisteredLayout, 50, 64);
  FCloseButton->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->Close();
  };
  ShowState(false, true, false);
}

TQ3XWaitingForMeetingParticipationFmxSceneView::~TQ3XWaitingForMeetingParticipationFmxSceneView() {
  DetachHandlers(*this);
}

void TQ3XWaitingForMeetingParticipationFmxSceneView::SetController(
    const Ptr<IQ3XWaitingForMeetingParticipationController>& AController) {
  Q3X_ASSERT(AController, "c");
  // Weak for the same reason as in the request view: the controller owns this view.
  FController = WeakRef(AController);
}

Ptr<IQ3XWaitingForMeetingParticipationController>
TQ3XWaitingForMeetingParticipationFmxSceneView::Controller() {
  Ptr<IQ3XWaitingForMeetingParticipationController> c;
  if (IsFinalized() || !WeakRefGetAs(FController, c)) return nullptr;
  return c;
}

// Once the reference is dropped, Controller() gives null and the close button does nothing.
void TQ3XWaitingForMeetingParticipationFmxSceneView::Finalize() {
  TQ3XColumnSceneView::Finalize();
  FController = nullptr;
}

void TQ3XWaitingForMeetingParticipationFmxSceneView::SetErrorMessage(const std::string& AErrorMessage) {
  if (IsFinalized()) return;
  // Shown as plain text while there is one; the next answer clears it.
  SetErrorText(AErrorMessage);
  // The bottom layout is visible only while there is a message. An empty one hides it, which is
  // how a successful poll removes the error of the one before.
  FBottomLayout->setVisible(!AErrorMessage.empty());
}

// Makes exactly one of the two layouts visible and sets the matching title, so it can also be
// called again with the other value.
void TQ3XWaitingForMeetingParticipationFmxSceneView::SetIsAnonymous(bool Value) {
  if (IsFinalized()) return;
  FIsAnonymous = Value;
  FTitleLbl->setText(Value ? "Please wait" : "Your request has been sent");
  FAnonymousLayout->setVisible(Value);
  FRegisteredLayout->setVisible(!Value);
}

// Null empties the three fields, so no details of an earlier meeting remain.
void TQ3XWaitingForMeetingParticipationFmxSceneView::SetMeetingInfos(
    const Ptr<IQ3XMeetingListingInfos>& Value) {
  if (IsFinalized()) return;
  FMeetingInfos = Value;
  FSubjectLabel->setText(Value ? Value->GetSubject() : std::string());
  FCreatorLabel->setText(Value ? Value->GetCreatorEmail() : std::string());
  FDateLabel->setText(Value ? FormatDateTime(GetRSText("RSDateTimeFormat"), Value->GetStartDate())
                            : std::string());
}

void TQ3XWaitingForMeetingParticipationFmxSceneView::SetJoinRequestAccepted() {
  if (IsFinalized()) return;
  FAnonymousLabel->setText(GetRSText("RSParticipationRequestAccepted"));
}

// Called on each countdown tick; the first call makes the label visible and the later ones only
// renew its text.
void TQ3XWaitingForMeetingParticipationFmxSceneView::SetWaitingMessage(const std::string& AMessage) {
  if (IsFinalized()) return;
  FWaitingMsgLabel->setVisible(true);
  FWaitingMsgLabel->setText(AMessage);
}

// --- the waiting room: controller ------------------------------------------------------

TQ3XWaitingForMeetingParticipationController::TQ3XWaitingForMeetingParticipationController(
    const TQ3XWaitingForMeetingParticipationArgs& A)
    : FView(A.View),
      FSceneInfos(A.SceneInfos),
      FPendingOperations(A.PendingOperations),
      FMeetingAttendeeService(A.MeetingAttendeeService),
      FBus(A.Bus),
      FNotificationManager(A.NotificationManager),
      FPropertiesFactory(A.PropertiesFactory),
      FQMDSComMgr(A.QMDSComMgr),
      FWavePlayer(A.WavePlayer),
      FApplicationContext(A.ApplicationContext),
      FSoundsFolder(A.SoundsFolder),
      FLocalNow(A.LocalNow ? A.LocalNow : [] { return Now(); }) {
  // The application context and FQMDSComMgr may be null and are not asserted: without the manager,
  // registered users are polled for. An empty LocalNow falls back to Now(), while a given one lets
  // the caller set the clock that the countdown uses.
  Q3X_ASSERT(A.StageController, "snn");
  Q3X_ASSERT(FView, "snv");
  Q3X_ASSERT(FSceneInfos, "wfm");
  Q3X_ASSERT(FPendingOperations, "po");
  Q3X_ASSERT(FMeetingAttendeeService, "mas");
  Q3X_ASSERT(FBus, "bus");
  Q3X_ASSERT(FNotificationManager, "na");
  Q3X_ASSERT(FPropertiesFactory, "p");
  Q3X_ASSERT(FWavePlayer, "wp");
  FStageController = WeakRef(A.StageController);
  // Without a context both members stay null; the rejection is then not written out and no sound
  // is played.
  if (FApplicationContext) {
    FOutputWriter = Query<IQ3XOutputWriter>(FApplicationContext->GetContextObjectIntf(cCtxOutputWriter));
    FUIModalityManager =
        Query<IQ3XUIModalityManager>(FApplicationContext->GetContextObjectIntf(cCtxModalityManager));
  }
  FMeetingAttendeeService->SetUp(Ptr<IQ3XBaseConnectInfos>(FSceneInfos->GetConnectInfos()));
  // Subscribed from construction on, so a pushed decision can arrive before the first poll.
  // Finalize takes the subscription back.
  FBus->Subscribe(Ptr<IQ3XBusReceiver>(this), cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY, true);
  // Must exist before Activate and Finalize, which use it without a test.
  FPrompts = std::make_unique<TQ3XSIPPromptQueue>(this, "TQ3XWaitingForMeetingParticipationController",
                                                  FWavePlayer, FSoundsFolder);
}

TQ3XWaitingForMeetingParticipationController::~TQ3XWaitingForMeetingParticipationController() = default;

Ptr<IQ3XStageController> TQ3XWaitingForMeetingParticipationController::Stage() {
  Ptr<IQ3XStageController> s;
  WeakRefGetAs(FStageController, s);
  return s;
}

// Missing meeting connect infos count as registered.
bool TQ3XWaitingForMeetingParticipationController::IsAnonymous() {
  Ptr<IQ3XMeetingConnectInfos> mci = FSceneInfos->GetMeetingConnectInfos();
  return mci && mci->GetIsAnonymous();
}

void TQ3XWaitingForMeetingParticipationController::Initialize() {
  FView->SetIsAnonymous(IsAnonymous());
  FView->SetMeetingInfos(FSceneInfos->GetMeetingListingInfos());
  // The timer's closure holds a plain this, so the timer must be stopped before the controller
  // goes; Finalize sees to it. The same field later holds the countdown timer.
  FTimer = MakeAs<IQ3XCrossTimer, TQ3XCrossTimer>(
      KWaitingPollIntervalMs, [this] { PollTick(); }, true);
}

// The confirmation sound belongs to showing the scene, so it plays again if the scene is activated
// again.
void TQ3XWaitingForMeetingParticipationController::Activate() {
  FView->GiveFocus();
  PlaySound(psWaiting_Confirmation, true);
}

// Ends whichever timer is running, poll or countdown, and can be called when there is none.
void TQ3XWaitingForMeetingParticipationController::StopTimer() { JrFinalize(FTimer); }

// Shuts the sources of new events before the view is finalized: first the bus, then the timer, the
// prompts and the pending answers. Otherwise one of them could still call into a scene that is
// half taken down.
void TQ3XWaitingForMeetingParticipationController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(this));
  StopTimer();
  FPrompts->Stop();
  // Answers still on their way must not reach a scene that has left.
  FPendingOperations->Unlink();
  FinalizeIntf(FView);
  Deactivate();
}

// Asks for the decision while there is none. A tick that comes after finalization, after the timer
// was dropped or disabled, or after a decision does nothing.
void TQ3XWaitingForMeetingParticipationController::PollTick() {
  if (IsFinalized() || !FTimer || !FTimer->GetEnabled()) return;
  if (FStatus != EQ3XWaitingForMeetingParticipationStatus::none) return;
  Ptr<IQ3XMeetingConnectInfos> mci = FSceneInfos->GetMeetingConnectInfos();
  if (!mci) return;
  if (mci->GetIsAnonymous()) {
    // Anonymous users are polled for whatever the push channel's state, by the request UID from
    // the join answer, as they have no account to ask about.
    StartCall(FMeetingAttendeeService->GetWaitingRequestStatus(mci->GetRequestUID()),
              [](TQ3XWaitingForMeetingParticipationController& AThis, const IInterfacePtr& A) {
                AThis.AnonymousStatusAnswer(A);
              });
  } else if (!FQMDSComMgr || !FQMDSComMgr->IsWebSocketEnable()) {
    // While the push channel is up the answer comes as an activity event.
    StartCall(FMeetingAttendeeService->GetMyStatus(mci->GetMeetingUID()),
              [](TQ3XWaitingForMeetingParticipationController& AThis, const IInterfacePtr& A) {
                AThis.MyStatusAnswer(A);
              });
  }
}

// Starts a service call whose answer goes to AHandler only if the controller still exists and is
// not finalized. AHandler is a plain function pointer and gets the controller as an argument, so a
// handler cannot capture this and get round that test. A null operation is ignored.
void TQ3XWaitingForMeetingParticipationController::StartCall(
    const Ptr<IQ3XAsyncServiceOperation>& AOperation,
    void (*AHandler)(TQ3XWaitingForMeetingParticipationController&, const IInterfacePtr&)) {
  if (!AOperation) return;
  Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XWaitingForMeetingParticipationController>(this));
  FPendingOperations->Start(AOperation, closure::IQ3XObserver([self, AHandler](const IInterfacePtr& AAnswer) {
                              Ptr<IQ3XWaitingForMeetingParticipationController> c;
                              if (!WeakRefGetAs(self, c)) return;
                              auto* controller =
                                  dynamic_cast<TQ3XWaitingForMeetingParticipationController*>(c.get());
                              if (controller && !controller->IsFinalized()) AHandler(*controller, AAnswer);
                            }));
}

// Neither the status nor the timer is touched: a failed poll only shows its message, and the next
// tick tries again.
void TQ3XWaitingForMeetingParticipationController::ShowError(const Ptr<IQ3XWebServiceError>& AError,
                                                             const char* ACall) {
  const std::string message = AError->GetExceptionMsg(wseNone);
  LogHook()->LogDebug(this, "%s %s exception %s",
                      {TFormatArg(ClassName()), TFormatArg(ACall), TFormatArg(message)});
  FView->SetErrorMessage(message);
}

void TQ3XWaitingForMeetingParticipationController::AnonymousStatusAnswer(const IInterfacePtr& AAnswer) {
  if (Ptr<IQ3XWebServiceError> e = Query<IQ3XWebServiceError>(AAnswer)) {
    ShowError(e, "GetWaitingRequestStatus");
    return;
  }
  Ptr<IQ3XWaitingRequestStatusResult> r = Query<IQ3XWaitingRequestStatusResult>(AAnswer);
  if (!r) return;
  // A usable answer ends an earlier error's display, even if the request is still undecided.
  FView->SetErrorMessage("");
  switch (r->GetStatus()) {
    case WaitingUserStatus::APPROVED:
      // Tested before SetStatus so that the approval is logged once: the answer to a second poll
      // may arrive after the decision.
      if (FStatus == EQ3XWaitingForMeetingParticipationStatus::none)
        LogHook()->LogInfo(this, "Meeting participation request approved");
      SetStatus(EQ3XWaitingForMeetingParticipationStatus::approved);
      break;
    case WaitingUserStatus::REJECTED:
      SetStatus(EQ3XWaitingForMeetingParticipationStatus::rejected);
      break;
    // Other states mean that the organizer has not decided, so the scene goes on waiting.
    default:
      break;
  }
}

void TQ3XWaitingForMeetingParticipationController::MyStatusAnswer(const IInterfacePtr& AAnswer) {
  if (Ptr<IQ3XWebServiceError> e = Query<IQ3XWebServiceError>(AAnswer)) {
    ShowError(e, "GetMyStatus");
    return;
  }
  Ptr<IQ3XMyStatusResult> r = Query<IQ3XMyStatusResult>(AAnswer);
  if (!r) return;
  FView->SetErrorMessage("");
  switch (r->GetStatus()) {
    // Having no relation to the meeting after a request was sent is taken as a rejection.
    case UserMeetingStatus::NONE:
      SetStatus(EQ3XWaitingForMeetingParticipationStatus::rejected);
      break;
    // Either role means that the user belongs to the meeting, so both count as approval.
    case UserMeetingStatus::ATTENDEE:
    case UserMeetingStatus::ORGANIZER:
      SetStatus(EQ3XWaitingForMeetingParticipationStatus::approved);
      break;
    default:
      break;
  }
}

// The channel carries activities of many kinds and meetings, so the event is narrowed step by
// step: right channel, meeting activity, same meeting UID. Only then do the two decision types
// count; anything else is ignored.
void TQ3XWaitingForMeetingParticipationController::BusMessageReceived(const IInterfacePtr& APayLoad,
                                                                      const std::string& ASourceChannel) {
  if (IsFinalized() || ASourceChannel != cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY) return;
  using namespace rest_activities;
  Ptr<IActivity> activity = Query<IActivity>(APayLoad);
  if (!activity || activity->GetType() != TActivityType::MEETING) return;
  Ptr<IMeetingActivityData> data = Query<IMeetingActivityData>(activity->GetData());
  Ptr<IQ3XMeetingConnectInfos> mci = FSceneInfos->GetMeetingConnectInfos();
  if (!data || !mci || data->GetUniqueId() != mci->GetMeetingUID()) return;
  if (data->GetType() == TMeetingActivityType::ATTENDEE_REQUEST_APPROVED)
    SetStatus(EQ3XWaitingForMeetingParticipationStatus::approved);
  else if (data->GetType() == TMeetingActivityType::ATTENDEE_REQUEST_REJECTED)
    SetStatus(EQ3XWaitingForMeetingParticipationStatus::rejected);
}

void TQ3XWaitingForMeetingParticipationController::SetStatus(
    EQ3XWaitingForMeetingParticipationStatus AStatus) {
  // The first answer decides: a poll racing the push event must not run the
  // completion twice.
  if (FStatus != EQ3XWaitingForMeetingParticipationStatus::none) return;
  FView->SetErrorMessage("");
  // Set before the completion runs, because the status callback can lead back into this controller
  // and must then find the decision taken.
  FStatus = AStatus;
  if (AStatus == EQ3XWaitingForMeetingParticipationStatus::approved)
    ShowApproved();
  else if (AStatus == EQ3XWaitingForMeetingParticipationStatus::rejected)
    ShowRejected();
}

// AKey names a text resource, not the text itself. The notification scene reads the message from
// the parameter "Message" of a new property set.
void TQ3XWaitingForMeetingParticipationController::Toast(const char* AKey) {
  Ptr<IQ3XProperties> model = FPropertiesFactory->CreateProperties();
  model->SetParam(RawByteString("Message"), TQ3XVariant(GetRSText(AKey)));
  FNotificationManager->PushNotification("informationNotificationScene", IInterfacePtr(model),
                                         KWaitingToastLifetimeMs);
}

// Completes an approval. Polling stops first, since FTimer is needed again if the meeting has not
// begun. Without a status callback there is nothing to wait for, and the scene stays as it is.
void TQ3XWaitingForMeetingParticipationController::ShowApproved() {
  PlaySound(psRequest_Approved, true);
  if (IsAnonymous()) Toast("RSNotificationMeetingAttendeeRequestApproved");
  StopTimer();
  TQ3XWaitingForMeetingParticipationProc proc = FSceneInfos->GetStatusProc();
  if (!proc) return;
  Ptr<IQ3XMeetingListingInfos> listing = FSceneInfos->GetMeetingListingInfos();
  // With a start at 10:00, an approval at 09:58 starts the countdown; at 10:00 sharp or later, or
  // without meeting details, the callback runs at once.
  if (listing && FLocalNow().Value < listing->GetStartDate().Value) {
    FTimer = MakeAs<IQ3XCrossTimer, TQ3XCrossTimer>(
        KWaitingCountdownIntervalMs, [this] { CountdownTick(); }, true);
    return;
  }
  // Kept as the last step because the callback may take this scene away.
  proc(Ptr<IQ3XSceneController>(this));
}

// Renews the remaining time at each tick and runs the status callback once the start is reached.
void TQ3XWaitingForMeetingParticipationController::CountdownTick() {
  if (IsFinalized() || !FTimer) return;
  // The callback may take the scene off the stage, which drops the timer
  // whose tick this is.
  Ptr<IQ3XCrossTimer> ticking = FTimer;
  Ptr<IQ3XMeetingListingInfos> listing = FSceneInfos->GetMeetingListingInfos();
  const TDateTime now = FLocalNow();
  // Missing details make the start equal to now, so the wait ends at this tick.
  const TDateTime start = listing ? listing->GetStartDate() : now;
  if (now.Value >= start.Value) {
    // Disabled before the callback, so that the timer does not run it a second time.
    FTimer->SetEnabled(false);
    if (TQ3XWaitingForMeetingParticipationProc proc = FSceneInfos->GetStatusProc())
      proc(Ptr<IQ3XSceneController>(this));
    return;
  }
  FView->SetJoinRequestAccepted();
  // Milliseconds are cut down to whole seconds: 90500 gives 90, shown as "1 <RSMin> 30". The start
  // lies ahead here, so the absolute value changes nothing, and the last second reads as zero.
  const int64_t seconds = std::llabs(DateTimeToMSecs(start) - DateTimeToMSecs(now)) / 1000;
  FView->SetWaitingMessage(
      FormatArgs(GetRSText("RSWaitingForMeeting"), {TFormatArg(WaitingRemainingTimeText(seconds))}));
}

// Completes a rejection. Here the scene leaves by itself, whereas after an approval the status
// callback decides what follows. Only an anonymous user gets the notification.
void TQ3XWaitingForMeetingParticipationController::ShowRejected() {
  PlaySound(psRequest_Denied, true);
  // Polls end with the rejection.
  StopTimer();
  if (FOutputWriter) FOutputWriter->Write("not-connected-to-meeting", true);
  if (IsAnonymous()) Toast("RSNotificationMeetingAttendeeRequestRejected");
  // Queued, because this runs inside the handler of a poll answer or a bus message, which still
  // uses the controller.
  QueuePop();
}

void TQ3XWaitingForMeetingParticipationController::QueuePop() { JrQueuePop(FStageController); }

void TQ3XWaitingForMeetingParticipationController::Close() {
  // Nothing is withdrawn on the server.
  QueuePop();
}

// The request is logged even when nothing is heard. Sound needs a modality manager that lists
// hearing among the user's modalities; without a manager the scene stays silent.
void TQ3XWaitingForMeetingParticipationController::PlaySound(TQ3XSIPSound ASound, bool AEnqueue) {
  LogHook()->LogDebug(
      this, "TQ3XWaitingForMeetingParticipationController.PlaySound=" + std::string(SIPSoundName(ASound)));
  if (!FUIModalityManager || !FUIModalityManager->GetModalities().Contains(TQ3XUIModality::uimAudition))
    return;
  FPrompts->Play(ASound, AEnqueue);
}

// --- the waiting room: factory ---------------------------------------------------------

TQ3XWaitingForMeetingParticipationSceneFactory::TQ3XWaitingForMeetingParticipationSceneFactory(
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingAttendeeWebServiceFactory,
    const Ptr<IQ3XApplicationContext>& AApplicationContext,
    const Ptr<IQ3XDelayedUINotificationManager>& ADelayedNotificationManager,
    const Ptr<IQ3XPropertiesFactory>& APropertiesFactory)
    : FAsyncMeetingAttendeeWebServiceFactory(AAsyncMeetingAttendeeWebServiceFactory),
      FApplicationContext(AApplicationContext),
      FDelayedUINotificationManager(ADelayedNotificationManager),
      FPropertiesFactory(APropertiesFactory) {
  Q3X_ASSERT(FAsyncMeetingAttendeeWebServiceFactory, "ama");
  Q3X_ASSERT(FApplicationContext, "acnn");
  Q3X_ASSERT(FDelayedUINotificationManager, "duinm");
  Q3X_ASSERT(FPropertiesFactory, "p");
}

Ptr<IQ3XSceneController> TQ3XWaitingForMeetingParticipationSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController, "sc");
  Q3X_ASSERT(ASceneModel, "sm");
  auto* frame = TInterfacedFrame::Create<TQ3XWaitingForMeetingParticipationFmxSceneView>();
  // Kept as the concrete type, since the output device is set on it below; without audio settings
  // that step is left out.
  auto player = Make<TQ3XSimpleWavePlayer>(&NewExternalAppController);
  // The prompts go to the speaker chosen in the audio settings.
  if (Ptr<IQ3XAudioVideoSettings> av =
          Query<IQ3XAudioVideoSettings>(FApplicationContext->GetContextObjectIntf(cCtxAudioVideoConfig)))
    player->SetOutputDevice(av->GetSpeakerDevice());
  TQ3XWaitingForMeetingParticipationArgs a;
  a.StageController = AStageController;
  a.View = Ptr<IQ3XWaitingForMeetingParticipationView>(frame);
  a.SceneInfos = As<IQ3XWaitingForMeetingParticipationSceneInfos>(ASceneModel);
  a.PendingOperations = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  a.MeetingAttendeeService =
      Query<IQ3XAsyncMeetingAttendeeService>(FAsyncMeetingAttendeeWebServiceFactory->CreateAsyncService());
  a.Bus = Query<IQ3XBus>(FApplicationContext->GetContextObjectIntf(cCtxInternalAppBus));
  // The delayed manager stands in for the plain one, so the approval and rejection notifications
  // go through it.
  a.NotificationManager = Ptr<IQ3XUINotificationManager>(FDelayedUINotificationManager);
  a.PropertiesFactory = FPropertiesFactory;
  // May be null; PollTick then polls for registered users too.
  a.QMDSComMgr = Query<IQ3XQMDSComMgr>(FApplicationContext->GetContextObjectIntf(cCtxQMDSComMgr));
  a.WavePlayer = Ptr<IQ3XSimpleWavePlayer>(player);
  a.ApplicationContext = FApplicationContext;
  // The sounds folder is optional: without a configuration, or with an empty entry, SoundsFolder
  // stays empty.
  if (Ptr<IQ3XIniConfig> ini = TGDIComponentManager::Resolve<IQ3XIniConfig>();
      ini && ini->Network() && !ini->Network()->SIPSoundsFolder.empty()) {
    a.SoundsFolder = ini->Network()->SIPSoundsFolder;
    // The folder is passed on with a closing slash: "/a/sounds" becomes "/a/sounds/", and one that
    // already ends in a slash is left alone.
    if (!a.SoundsFolder.ends_with('/')) a.SoundsFolder += '/';
  }
  auto controller = Make<TQ3XWaitingForMeetingParticipationController>(a);
  frame->SetController(Ptr<IQ3XWaitingForMeetingParticipationController>(controller));
  // Last, because it starts the poll timer; by then the view and controller must know each other.
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
