/*
 * Assembles a running share: it reads the scene model, validates the source, builds the view,
 * input chain, service, sender and controller, publishes the share in the application context and
 * starts the capture. Each object takes earlier ones in its constructor, which fixes the order of
 * the steps. The context is filled before the capture starts because the sharing filter reads it
 * there. Once the controller exists, a failure up to the preview is undone by finalizing it, which
 * also finalizes the view, the sender and the service.
 */
#include "Client/Src/UI/Scene/SharingSender/Impl/Q3XApplicationSharingSenderSceneFactoryImpl.h"

#include "Client/Src/Q3XInMeetingContentManager.h"
#include "Client/Src/UI/Scene/Sharing/Q3XApplicationSharingSender.h"
#include "Client/Src/UI/Scene/Sharing/Q3XApplicationSharingSenderService.h"
#include "Client/Src/UI/Scene/SharingSender/Impl/Q3XApplicationSharingSenderSceneControllerImpl.h"
#include "Client/Src/UI/Scene/SharingSender/Impl/Q3XSharingSenderFMXSceneViewImpl.h"
#include "Client/Src/UI/Scene/SharingSender/Impl/Q3XSharingSenderPlacement.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Comm/Q3XCommFramework.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XRemoteInput.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XIniConfig.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/Network/Qos/Q3XBandwidthManager.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/UI/Q3XBrivelStageController.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// The left and right Windows keys, pressed or released.
bool SharingWindowsKey(uint16_t AKey, bool) { return AKey == 91 || AKey == 92; }

}  // namespace

TQ3XApplicationSharingSenderSceneFactory::TQ3XApplicationSharingSenderSceneFactory(
    const Ptr<IQ3XApplicationContext>& AApplicationContext, const Ptr<IQ3XMainFormManager>& AMainFormManager,
    const Ptr<IQ3XOSTools>& AOSTools, std::string ACaptureCard, std::string AAudioCaptureCard,
    const Ptr<IQ3XMainMenuManager>& AMainMenuManager, bool AForceFullScreen)
    : FApplicationContext(AApplicationContext),
      FMainFormManager(AMainFormManager),
      FOSTools(AOSTools),
      FCaptureCard(std::move(ACaptureCard)),
      FAudioCaptureCard(std::move(AAudioCaptureCard)),
      FMainMenuManager(AMainMenuManager),
      FForceFullScreen(AForceFullScreen) {
  Q3X_ASSERT(FApplicationContext != nullptr, "ac");
  Q3X_ASSERT(FMainFormManager != nullptr, "afm");
  Q3X_ASSERT(FOSTools != nullptr, "afm");
  Q3X_ASSERT(FMainMenuManager != nullptr, "ammm");
  // Looked up once, after the context has been asserted; the view and the sender of each scene
  // made here then use this same bus.
  FBus = Query<IQ3XBus>(FApplicationContext->GetContextObjectIntf(cCtxInternalAppBus));
  Q3X_ASSERT(FBus != nullptr, "bms");
}

// Failures leave by exception, never as a null result, so a returned controller belongs to a share
// whose StartCapture call came back without error.
Ptr<IQ3XSceneController> TQ3XApplicationSharingSenderSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  // 1. The scene model.
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Ptr<IQ3XSceneModelList> models;
  Q3X_ASSERT(Supports<IQ3XSceneModelList>(ASceneModel, models), "sml");
  const Ptr<IQ3XSharingInfos> infos = Query<IQ3XSharingInfos>(models->GetSceneModel("SharingInfosModel"));
  Q3X_ASSERT(infos != nullptr, "si");
  const Ptr<IQ3XInMeetingContentManager> contentManager =
      Query<IQ3XInMeetingContentManager>(models->GetSceneModel("InMeetingContentManagerModel"));
  Q3X_ASSERT(contentManager != nullptr, "imcm");
  // The stage the controller works with comes from the model list, not from AStageController,
  // which is only asserted. It may be null, as the controller accepts that.
  const Ptr<IQ3XBrivelStageController> stage =
      Query<IQ3XBrivelStageController>(models->GetSceneModel("BrivelStageController"));
  const TQ3XSharingType type = infos->GetType();
  // Only these two types get an input chain for remote control; others, such as a capture card,
  // have no display or window to direct input at.
  const bool withControl = type == stDesktop || type == stApplication;
  // A desktop or application share finds its display or window by the
  // number of its source: without one nothing is made, nothing published.
  std::optional<int32_t> source;
  if (withControl) {
    // The optional separates a valid 0 from text that is no number: "0" is the whole desktop and
    // goes on, while "abc" is logged and ends in EAbort.
    source = SharingSourceNumber(infos->GetSourceId());
    if (!source) {
      LogHook()->LogError(this,
                          "%s.CreateScene: the source id \"%s\" is not a decimal integer, nothing shared",
                          {ClassName(), infos->GetSourceId()});
      throw EAbort("source id");
    }
  }

  // 2. Remote control as the server allows it.
  bool allowGiveControl = false;
  // Control stays off unless the option is exactly "true": a missing features manager or a value
  // such as "True" leaves it refused.
  if (const auto features =
          Query<IQ3XUserFeaturesManager>(FApplicationContext->GetContextObjectIntf(cCtxFeaturesManager)))
    allowGiveControl = features->GetFeatureOption("GiveControl") == "true";

  // 3. The view.
  auto* viewObject = TInterfacedFrame::Create<TQ3XSharingSenderFMXSceneView>(
      infos, FMainFormManager, FMainMenuManager, allowGiveControl, FBus);
  // The same object seen through its interface, as the service, sender and controller take it;
  // viewObject stays in use for SetController.
  const Ptr<IQ3XApplicationSharingSenderSceneView> view(
      static_cast<IQ3XApplicationSharingSenderSceneView*>(viewObject));

  // 4. The framework.
  const Ptr<IQ3XCommFramework> framework =
      Query<IQ3XCommFramework>(FApplicationContext->GetContextObjectIntf(cCtxCommFrameWork));
  Q3X_ASSERT(framework != nullptr, "cf");
  // Not asserted here, because only the input chain below calls into the engine directly; a share
  // without control passes it on to the sender as found.
  const Ptr<IQ3XMediaGraphEngine> engine =
      Query<IQ3XMediaGraphEngine>(FApplicationContext->GetContextObjectIntf(cCtxMediaGraphEngine));
  const Ptr<IQ3XConnectedUserList> users =
      Query<IQ3XConnectedUserList>(FApplicationContext->GetContextObjectIntf(cCtxConnectedUserList));

  // 5. The input chain and the sender service.
  Ptr<IQ3XInputPerformer> performer;
  Ptr<TQ3XApplicationSharingSenderService> service;
  if (withControl) {
    // One control object serves both the performer and the service, so the two act on the same
    // state.
    const Ptr<IQ3XInputControl> control = TQ3XInputControlFactory().CreateInputControl();
    performer = TQ3XInputPerformerFactory().CreateInputPerformer(control);
    // Windows keys act on the whole desktop rather than on one window, so only application shares
    // install this filter. A performer without the filter interface is used as it is.
    if (type == stApplication)
      if (const auto filter = Query<IQ3XInputKeyboardFilter>(performer))
        filter->KeyboardFilter(&SharingWindowsKey);
    Q3X_ASSERT(engine != nullptr, "mge");
    const IQ3XMediaFilterPtr inputReceiver =
        engine->CreateFilter("MfInputReceiver", TQ3XPropertiesFactory().CreateProperties());
    // The receiver is given its performer, and the performer its target, before the service is
    // built around them.
    As<IQ3XInputReceiverMediaFilter>(inputReceiver)->SetPerformer(performer);
    // A number is certain here, since withControl without one has already thrown. It is 0 for the
    // whole desktop, the complement of the index for one display (index 1 gives -2), or the window
    // id.
    performer->SetWindowHandle(*source);
    service = Make<TQ3XApplicationSharingSenderService>(engine, inputReceiver, control, view, users,
                                                        infos->GetName());
  } else {
    // Without remote control the service needs neither engine, input filter nor view, only the
    // user list and the share's name.
    service = Make<TQ3XApplicationSharingSenderService>(users, infos->GetName());
  }

  // 6. The sharing sender.
  const Ptr<IQ3XIniConfig> ini =
      Query<IQ3XIniConfig>(FApplicationContext->GetContextObjectIntf(cCtxIniConfig));
  Q3X_ASSERT(ini != nullptr, "ini");
  const Ptr<TQ3XApplicationSharingSender> sender = Make<TQ3XApplicationSharingSender>(
      ini->ScreenSharing()->ToProperties(), engine, framework->GetCommServiceRegistry(),
      Query<IQ3XBandwidthManager>(FApplicationContext->GetContextObjectIntf(cCtxQoSManager)),
      framework->GetProxyServerFactory(), view, FBus);

  // 7. The controller.
  const auto controller = Make<TQ3XApplicationSharingSenderSceneController>(
      view, infos, Ptr<IQ3XApplicationSharingSender>(sender),
      Ptr<IQ3XLocalApplicationSharingSenderService>(service), contentManager, FMainFormManager, stage,
      allowGiveControl, FForceFullScreen);
  // The view can learn of its controller only now, as the controller's constructor needed the
  // view. It is done before the capture starts, so the view has its controller from the share's
  // first moment.
  viewObject->SetController(Ptr<IQ3XApplicationSharingSenderSceneController>(controller));

  // From here on finalizing the controller is enough to take the whole share down, which is what
  // the handler relies on. The preview is fetched inside this block after StartCapture, so a
  // failure there also ends a capture that is already running.
  try {
    // 8. What the sharing filter reads.
    FApplicationContext->RemoveContextObject(cCtxSharingData);
    // The removal just before makes this a replacement: an entry left by an earlier share gives
    // way to the present one.
    FApplicationContext->AddContextObject(cCtxSharingData, IInterfacePtr(infos));
    if (type != stCaptureCard) {
      // Removed even when this share has no performer, so that it does not pick up the one of an
      // earlier share. A capture card share leaves the entry alone.
      FApplicationContext->RemoveContextObject(cCtxInputPerformer);
      if (performer) FApplicationContext->AddContextObject(cCtxInputPerformer, IInterfacePtr(performer));
    }
    // 9. The capture.
    sender->StartCapture(infos, Ptr<IQ3XApplicationSharingSenderService>(service));
    // 10. The preview.
    if (type == stApplication || type == stCaptureCard)
      if (const auto preview = Query<IQ3XCrossVideoRenderer>(sender->GetLocalPreviewRenderer()))
        view->SetPreviewRenderer(preview);
  } catch (...) {
    // Nothing of a share that did not start stays behind.
    FinalizeIntf(Ptr<IQ3XApplicationSharingSenderSceneController>(controller));
    // The caller gets the original error, after the cleanup.
    throw;
  }
  // 11.
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
