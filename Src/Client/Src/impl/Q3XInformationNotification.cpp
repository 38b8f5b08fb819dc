/*
 * Shows a small notification with title, icon, text, sound and an optional button. The factory
 * reads a scene model into plain values, builds view and controller, connects them and starts the
 * controller, which fills the view. Clicks travel from the view to the controller, which runs a
 * callback or sends a native action over the bus and may close the toast through its stage. The
 * controller owns the view, while the view knows the controller, and the controller its stage,
 * only weakly, so each use first checks that the target still lives. The sound stops when the view
 * is hidden, finalized or destroyed.
 */
#include "Client/Src/impl/Q3XInformationNotificationImpl.h"

#include "Packages/PlatformTools/impl/Q3XSimpleWavePlayerCrossImpl.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace information_toast_detail {

// What the scene model says, with the defaults of what it leaves out.
struct TInformationToastModel {
  std::string Message;
  std::string Title;
  TQ3XMessageType Type = sdMessageInformation;
  bool PlaySound = true;
  std::string NativeActionName;
  bool InMeeting = false;
  // Either callback may stay null. The button depends on ButtonCallback, and a click on the
  // background prefers BackgroundCallback to NativeActionName.
  Ptr<IQ3XThreadPoolTask> BackgroundCallback;
  Ptr<IQ3XThreadPoolTask> ButtonCallback;
};

TInformationToastModel ReadInformationToastModel(const IInterfacePtr& ASceneModel) {
  TInformationToastModel m;
  // The model comes in two shapes: a property bag, or a list whose "Message" entry is the bag and
  // which may also carry the callbacks. When it answers to both, the list decides.
  Ptr<IQ3XProperties> bag = Query<IQ3XProperties>(ASceneModel);
  if (Ptr<IQ3XSceneModelList> list = Query<IQ3XSceneModelList>(ASceneModel)) {
    bag = Query<IQ3XProperties>(list->GetSceneModel("Message"));
    // Another kind of callback fails the cast.
    if (IInterfacePtr task = list->GetSceneModel("ActionBackgroundCallback"))
      m.BackgroundCallback = As<IQ3XThreadPoolTask>(task);
    if (IInterfacePtr task = list->GetSceneModel("ActionButtonCallback"))
      m.ButtonCallback = As<IQ3XThreadPoolTask>(task);
  }
  // Without a bag the defaults stand: an empty message, the information type and the sound on.
  // Callbacks already read from the list are kept.
  if (!bag) return m;
  m.Message = bag->GetParam(RawByteString("Message")).ToString();
  m.Title = bag->GetOptionalParam(RawByteString("MessageTitle"), TQ3XVariant(std::string())).ToString();
  // Read as a plain integer and tested against the first and last accepted type before the cast,
  // so a number outside that range becomes an information message and no invalid enum value
  // arises.
  const int32_t type =
      bag->GetOptionalParam(RawByteString("MessageType"), TQ3XVariant(int32_t(sdMessageInformation)))
          .ToInteger();
  m.Type = type >= sdMessageWarning && type <= sdConfigNow ? static_cast<TQ3XMessageType>(type)
                                                           : sdMessageInformation;
  m.PlaySound = bag->GetOptionalParam(RawByteString("MessageSoundFlag"), TQ3XVariant(true)).ToBoolean();
  m.NativeActionName =
      bag->GetOptionalParam(RawByteString("NativeNotificationActionName"), TQ3XVariant(std::string()))
          .ToString();
  m.InMeeting = bag->GetOptionalParam(RawByteString("IsInMeeting"), TQ3XVariant(false)).ToBoolean();
  return m;
}

// A notice asking to configure now shows the confirmation icon, one of no
// known type the information icon.
const char* IconStyleOf(TQ3XMessageType AType) {
  // MessageIconStyle gives null for a type without an icon, which leads to the fallback below.
  if (const char* style = MessageIconStyle(AType == sdConfigNow ? sdMessageConfirmation : AType))
    return style;
  return "icon_info_panelstyle";
}

}  // namespace information_toast_detail
using namespace information_toast_detail;

// -- the factory ----------------------------------------------------------------------

TQ3XInformationNotificationFactory::TQ3XInformationNotificationFactory(
    const std::string& ASoundPath, const Ptr<IQ3XStagePlaySound>& AStagePlaySound,
    const Ptr<IQ3XStageView>& AMainStageView, const Ptr<IQ3XBus>& ABus, Ptr<IQ3XSimpleWavePlayer> AWavePlayer)
    : FSoundPath(ASoundPath),
      FSimpleWavePlayer(AWavePlayer ? std::move(AWavePlayer) : CreateMediaWavePlayer()),
      FMainStageView(AMainStageView),
      FStagePlaySound(AStagePlaySound),
      FBus(ABus) {
  // The sound stage is not tested here; the view's constructor asserts it when a scene is created.
  Q3X_ASSERT(FMainStageView != nullptr, "sv");
}

// The order matters. The view must exist before the controller that takes it, and SetController
// must come before Initialize, because the view plays its sound only through a live controller.
Ptr<IQ3XSceneController> TQ3XInformationNotificationFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Ptr<TQ3XInformationNotificationFmxSceneView> view(
      TInterfacedFrame::Create<TQ3XInformationNotificationFmxSceneView>(
          FSimpleWavePlayer, FSoundPath + "notification.wav", FStagePlaySound, FMainStageView));
  const TInformationToastModel m = ReadInformationToastModel(ASceneModel);
  auto controller = Make<TQ3XInformationNotificationController>(
      AStageController, Ptr<IQ3XInformationNotificationView>(view), m.Message, m.Title, m.Type, m.PlaySound,
      m.BackgroundCallback, m.ButtonCallback, m.NativeActionName, m.InMeeting, FBus);
  view->SetController(Ptr<IQ3XInformationNotificationController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

// -- the controller -------------------------------------------------------------------

TQ3XInformationNotificationController::TQ3XInformationNotificationController(
    const Ptr<IQ3XStageController>& AStageController,
    const Ptr<IQ3XInformationNotificationView>& AInformationNotificationView, const std::string& AMessage,
    const std::string& AMessageTitle, TQ3XMessageType AMessageType, bool APlaySound,
    const Ptr<IQ3XThreadPoolTask>& ABackgroundActionCallback,
    const Ptr<IQ3XThreadPoolTask>& AButtonActionCallback, const std::string& ANativeNotificationActionName,
    bool AInMeeting, const Ptr<IQ3XBus>& ABus)
    : FInformationNotificationView(AInformationNotificationView),
      FMessage(AMessage),
      FMessageTitle(AMessageTitle.empty() ? GetRSText("RS_INFORMATION") : AMessageTitle),
      FMessageType(AMessageType),
      FBackgroundActionCallback(ABackgroundActionCallback),
      FButtonActionCallback(AButtonActionCallback),
      FPlaySound(APlaySound),
      FNativeNotificationActionName(ANativeNotificationActionName),
      FInMeeting(AInMeeting),
      FBus(ABus) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Q3X_ASSERT(FInformationNotificationView != nullptr, "smv");
  // Held weakly, so the toast does not keep its stage alive. An empty title was already replaced
  // by the RS_INFORMATION text in the initializers above.
  FStageController = WeakRef(AStageController);
}

TQ3XInformationNotificationController::~TQ3XInformationNotificationController() {
  // Covers a controller that is released without having been finalized, so the view is finalized
  // in that case too.
  if (!IsFinalized()) Finalize();
}

// Runs once; further calls return at the test. Dropping the callbacks releases whatever they hold,
// and without a bus SendNativeAction returns at once.
void TQ3XInformationNotificationController::Finalize() {
  if (IsFinalized()) return;
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FBackgroundActionCallback = nullptr;
  FButtonActionCallback = nullptr;
  FinalizeIntf(FInformationNotificationView);
  FBus = nullptr;
}

// Gives null once the stage is gone, so callers test the result before use.
Ptr<IQ3XStageController> TQ3XInformationNotificationController::GetStageController() {
  Ptr<IQ3XStageController> stage;
  WeakRefGetAs(FStageController, stage);
  return stage;
}

// Needs the view to know its controller already, since SetMessage starts the sound.
void TQ3XInformationNotificationController::Initialize() {
  FInformationNotificationView->SetMessage(FMessage, FMessageType, FPlaySound, FInMeeting);
  FInformationNotificationView->SetTitle(FMessageTitle);
  // Only two types get a caption, and the view hides a button without one. A warning with a button
  // callback therefore shows no button, and a file transfer without a callback has a caption but
  // no button either.
  std::string caption;
  if (FMessageType == sdMessageChat && FButtonActionCallback)
    caption = GetRSText("RS_DIALOG_BROWSE_BUTTON");
  else if (FMessageType == sdMessageFileTransfer)
    caption = GetRSText("RS_DIALOG_DOWNLOAD_BUTTON");
  FInformationNotificationView->ShowButton(FButtonActionCallback != nullptr, caption);
}

void TQ3XInformationNotificationController::StageShow() {
  if (Ptr<IQ3XStageController> stage = GetStageController())
    if (Ptr<IQ3XStageView> view = stage->GetStageView()) view->SetCaption(FMessageTitle);
}

void TQ3XInformationNotificationController::StageHide() {
  // The view reference may be gone when the stage hides a toast that has already been finalized.
  if (FInformationNotificationView) FInformationNotificationView->StageHide();
}

// Closes the stage's view rather than the scene itself. When stage or view no longer exists there
// is nothing to close.
void TQ3XInformationNotificationController::CloseToast() {
  if (Ptr<IQ3XStageController> stage = GetStageController())
    if (Ptr<IQ3XStageView> view = stage->GetStageView()) view->Close();
}

void TQ3XInformationNotificationController::SendNativeAction() {
  if (!FBus) return;
  FBus->Send(cBusChannel_NativeNotificationAction,
             IInterfacePtr(MakeAs<IQ3XString, TQ3XString>(FNativeNotificationActionName)));
}

void TQ3XInformationNotificationController::BackgroundClick() {
  // Closing the toast can release the last outside reference to this controller; this one keeps it
  // alive until the method ends.
  Ptr<IQ3XInformationNotificationController> keep(this);
  LogHook()->LogDebug(this, "%s +BackgroundClick", {ClassName()});
  // The callback comes first: when both are present, the native action is not sent. With neither,
  // the click changes nothing here and the toast stays open.
  if (FBackgroundActionCallback) {
    LogHook()->LogDebug(this, "%s FBackgroundActionCallback", {ClassName()});
    // A copy, because the task may lead to Finalize, which clears the field while the task is
    // still running.
    Ptr<IQ3XThreadPoolTask> task = FBackgroundActionCallback;
    task->Execute();
    CloseToast();
  } else if (!FNativeNotificationActionName.empty()) {
    LogHook()->LogDebug(this, "%s FNativeNotificationActionName", {ClassName()});
    CloseToast();
    if (FBus) LogHook()->LogDebug(this, "%s FBusSendmessage", {ClassName()});
    SendNativeAction();
  }
  LogHook()->LogDebug(this, "%s -BackgroundClick", {ClassName()});
}

void TQ3XInformationNotificationController::ButtonClick() {
  // As in BackgroundClick, the controller and the task are both held, since running the task or
  // closing the toast may finalize the controller.
  Ptr<IQ3XInformationNotificationController> keep(this);
  if (FButtonActionCallback) {
    Ptr<IQ3XThreadPoolTask> task = FButtonActionCallback;
    task->Execute();
    CloseToast();
  } else if (!FNativeNotificationActionName.empty()) {
    SendNativeAction();
  }
}

void TQ3XInformationNotificationController::CloseClick() { CloseToast(); }

// -- the view -------------------------------------------------------------------------

TQ3XInformationNotificationFmxSceneView::TQ3XInformationNotificationFmxSceneView(
    const Ptr<IQ3XSimpleWavePlayer>& AWavePlayer, const std::string& ASoundFileName,
    const Ptr<IQ3XStagePlaySound>& AStagePlaySound, const Ptr<IQ3XStageView>& AMainStageView)
    : FWavePlayer(AWavePlayer),
      FSoundFileName(ASoundFileName),
      FStagePlaySound(AStagePlaySound),
      FMainStageView(AMainStageView) {
  // Builds the whole control tree in code. The bars, side panel and button are aligned to the
  // edges of the background, and the message label takes the space that is left.
  Q3X_ASSERT(FWavePlayer != nullptr, "w");
  Q3X_ASSERT(FStagePlaySound != nullptr, "sps");
  Q3X_ASSERT(FMainStageView != nullptr, "sv");
  setName("TQ3XInformationNotificationFmxSceneView");
  SetClientWidth(300);
  SetClientHeight(218);

  FMXScene = new ui::Rectangle(this);
  FMXScene->setName("FMXScene");
  FMXScene->setParent(this);
  FMXScene->setAlign(ui::Align::Client);
  FMXScene->setFillColor(0);

  Background = new ui::Panel(this);
  Background->setName("Background");
  Background->setParent(FMXScene);
  Background->setAlign(ui::Align::Client);
  Background->setStyleName("_notification_popup_panelstyle");
  // The background fills the whole toast, so a click that no control above it takes counts as a
  // background click.
  Background->onClick = [this](ui::Control*) { BackgroundClick(); };

  captionBar = new ui::Layout(this);
  captionBar->setName("captionBar");
  captionBar->setParent(Background);
  captionBar->setAlign(ui::Align::Top);
  captionBar->setHeight(30);

  CloseButton = new ui::Button(this);
  CloseButton->setName("CloseButton");
  CloseButton->setParent(captionBar);
  // At x 271, y 6 of the 300-wide design, kept at the top right.
  CloseButton->setAlign(ui::Align::Right);
  CloseButton->setWidth(24);
  // Right margin 5 and width 24 give the x of the design: 300 - 5 - 24 = 271. The top margin of 6
  // is its y.
  CloseButton->setMargins({0, 6, 5, 0});
  CloseButton->setStyleName("_notification_close_buttonstyle");
  CloseButton->setText("x");
  CloseButton->onClick = [this](ui::Control*) { CloseButtonClick(); };

  captionLabel = new ui::Label(this);
  captionLabel->setName("captionLabel");
  captionLabel->setParent(captionBar);
  captionLabel->setAlign(ui::Align::Client);
  captionLabel->setMargins({10, 0, 25, 0});
  captionLabel->setStyleName("_notification_titlestyle");

  LeftPanel = new ui::Layout(this);
  LeftPanel->setName("LeftPanel");
  LeftPanel->setParent(Background);
  LeftPanel->setAlign(ui::Align::Left);
  LeftPanel->setWidth(90);

  Icon = new ui::Panel(this);
  Icon->setName("Icon");
  Icon->setParent(LeftPanel);
  Icon->setAlign(ui::Align::Center);
  Icon->setSize({60, 60});
  Icon->setMargins({10, 10, 0, 0});
  // The icon takes no mouse input, so it does not swallow clicks meant for the toast.
  Icon->setHitTest(false);
  Icon->setStyleName("icon_info_panelstyle");

  button = new ui::Button(this);
  button->setName("button");
  button->setParent(Background);
  button->setAlign(ui::Align::Bottom);
  button->setSize({160, 24});
  // Side margins and width fill the design width: 70 + 160 + 70 = 300.
  button->setMargins({70, 10, 70, 10});
  button->setStyleName("_notification_buttonstyle");
  // Hidden until ShowButton decides, so a toast without an action does not show an empty button.
  button->setVisible(false);
  button->onClick = [this](ui::Control*) { ButtonClick(); };

  MessageLabel = new ui::Label(this);
  MessageLabel->setName("MessageLabel");
  MessageLabel->setParent(Background);
  MessageLabel->setAlign(ui::Align::Client);
  MessageLabel->setPadding({20, 10, 20, 0});
  MessageLabel->setWordWrap(true);
  MessageLabel->setTrimming(true);
  MessageLabel->setStyleName("_notification_labelstyle");
}

// Stopping again after Finalize is harmless to the order of calls: once the controller is gone,
// StopSound does nothing.
TQ3XInformationNotificationFmxSceneView::~TQ3XInformationNotificationFmxSceneView() { StopSound(); }

void TQ3XInformationNotificationFmxSceneView::Finalize() {
  StopSound();
  TFinalizableInterfacedFrame::Finalize();
}

void TQ3XInformationNotificationFmxSceneView::SetController(
    const Ptr<IQ3XInformationNotificationController>& AController) {
  Q3X_ASSERT(AController != nullptr, "smc");
  // Weak because the controller already owns the view; a strong reference back would form a cycle
  // and neither would be released.
  FInformationNotificationController = WeakRef(AController);
}

// Gives null before SetController and once the controller is gone, so click handlers and sound
// calls test it first.
Ptr<IQ3XInformationNotificationController> TQ3XInformationNotificationFmxSceneView::LiveController() {
  Ptr<IQ3XInformationNotificationController> controller;
  WeakRefGetAs(FInformationNotificationController, controller);
  return controller;
}

void TQ3XInformationNotificationFmxSceneView::StopSound() {
  // The sound was started for the controller's stage, so it is stopped with the same stage and
  // player. Without a controller that stage is unknown and the call is left out.
  if (Ptr<IQ3XInformationNotificationController> controller = LiveController())
    FStagePlaySound->PlayStop(controller->GetStageController(), FWavePlayer);
}

void TQ3XInformationNotificationFmxSceneView::SetMessage(const std::string& AMessage,
                                                         TQ3XMessageType AMessageType, bool APlaySound,
                                                         bool AInMeeting) {
  FPlaySound = APlaySound;
  // The sound needs the controller's stage. If SetController has not run yet, the text still
  // appears but nothing is played.
  if (FPlaySound)
    if (Ptr<IQ3XInformationNotificationController> controller = LiveController())
      FStagePlaySound->PlaySound(controller->GetStageController(), FWavePlayer, FSoundFileName, AInMeeting,
                                 false, 0);
  // Plain text: what others wrote never becomes markup.
  MessageLabel->setText(AMessage);
  // The length counts UTF-16 units, not bytes: 149 units keep the normal style and 150 switch to
  // the other one. A character outside the basic plane counts as two, so 75 such emoji already
  // reach the limit.
  MessageLabel->setStyleName(Utf16Length(AMessage) >= 150 ? "_notification_short_labelstyle"
                                                          : "_notification_labelstyle");
  Icon->setStyleName(IconStyleOf(AMessageType));
}

void TQ3XInformationNotificationFmxSceneView::SetTitle(const std::string& ATitle) {
  captionLabel->setText(ATitle);
}

void TQ3XInformationNotificationFmxSceneView::StageHide() { StopSound(); }

void TQ3XInformationNotificationFmxSceneView::ShowButton(bool AShow, const std::string& AButtonName) {
  // Both conditions are needed: a callback without a caption would show a blank button, and a
  // caption without a callback a button with nothing to run.
  button->setVisible(AShow && !AButtonName.empty());
  button->setText(AButtonName);
}

// The controller acts first, then the main window is shown, even when the controller is gone or
// had nothing to do. ButtonClick works alike.
void TQ3XInformationNotificationFmxSceneView::BackgroundClick() {
  if (Ptr<IQ3XInformationNotificationController> controller = LiveController()) controller->BackgroundClick();
  FMainStageView->Show();
}

void TQ3XInformationNotificationFmxSceneView::ButtonClick() {
  if (Ptr<IQ3XInformationNotificationController> controller = LiveController()) controller->ButtonClick();
  FMainStageView->Show();
}

// Only closes the toast; unlike the other two clicks it does not bring up the main window.
void TQ3XInformationNotificationFmxSceneView::CloseButtonClick() {
  if (Ptr<IQ3XInformationNotificationController> controller = LiveController()) controller->CloseClick();
}

}  // namespace q3x
