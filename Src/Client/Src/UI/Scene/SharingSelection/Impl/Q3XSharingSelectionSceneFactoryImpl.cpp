/*
 * CreateScene builds one sharing selection panel from the scene models and the application
 * context: it resolves the services, works out what may be shared, then creates the view and the
 * controller that drives it. The view comes first because the controller takes it in its
 * constructor; the controller is then given to the view, and Initialize runs only when both know
 * each other. The two permission fields are rewritten by each call, so their accessors describe
 * the latest scene requested.
 */
#include "Client/Src/UI/Scene/SharingSelection/Impl/Q3XSharingSelectionSceneFactoryImpl.h"

#include <memory>
#include <utility>

#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/Q3XSceneModelInfosFilters.h"
#include "Client/Src/UI/Scene/SharingSelection/Impl/Q3XFmxSceneSharingItemFactoryImpl.h"
#include "Client/Src/UI/Scene/SharingSelection/Impl/Q3XSharablesListerImpl.h"
#include "Client/Src/UI/Scene/SharingSelection/Impl/Q3XSharingSelectionFMXSceneViewImpl.h"
#include "Client/Src/UI/Scene/SharingSelection/Impl/Q3XSharingSelectionSceneControllerImpl.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "UI/Q3XDelayedObjectsDestructor.h"

namespace q3x {

TQ3XSharingSelectionSceneFactory::TQ3XSharingSelectionSceneFactory(
    const Ptr<IQ3XApplicationContext>& AAppContext, std::string ACaptureCard, std::string AAudioCaptureCard)
    : FAppContext(AAppContext),
      FCaptureCard(std::move(ACaptureCard)),
      FAudioCaptureCaptureId(std::move(AAudioCaptureCard)) {}

Ptr<IQ3XSceneController> TQ3XSharingSelectionSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Ptr<IQ3XSceneModelList> models;
  Q3X_ASSERT(Supports<IQ3XSceneModelList>(ASceneModel, models), "sml");
  // Neither this manager nor the meeting controller is asserted here; both go to the controller as
  // the queries return them.
  const Ptr<IQ3XInMeetingContentManager> contentManager =
      Query<IQ3XInMeetingContentManager>(models->GetSceneModel("InMeetingContentManager"));
  const Ptr<IQ3XInMeetingController> meetingController =
      Query<IQ3XInMeetingController>(models->GetSceneModel("InMeetingController"));
  Ptr<IQ3XBus> bus;
  Ptr<IQ3XUserFeaturesManager> features;
  // Without a context both pointers stay null: the view gets a null bus and both kinds of sharing
  // are allowed.
  if (FAppContext) {
    bus = Query<IQ3XBus>(FAppContext->GetContextObjectIntf(cCtxInternalAppBus));
    features = Query<IQ3XUserFeaturesManager>(FAppContext->GetContextObjectIntf(cCtxFeaturesManager));
  }
  FAllowDesktopSharing = !features || features->IsFeatureOn("EnableDesktopSharing", true);
  FAllowApplicationSharing = !features || features->IsFeatureOn("EnableApplicationSharing", true);

  // Checked before the view exists, so a failure here leaves nothing to finalize.
  Q3X_ASSERT(FCaptureCard.empty(), "capture card on windows only");
  auto helper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(),
      MakeAs<IQ3XFmxSceneItemFactory, TQ3XFmxSceneSharingItemFactory>(),
      MakeAs<IQ3XSceneModelInfosFilter, TQ3XDummySceneModelInfosFilter>());
  auto* viewObject = TInterfacedFrame::Create<TQ3XSharingSelectionFMXSceneView>(
      helper, bus, FAllowDesktopSharing, FAllowApplicationSharing);
  Ptr<IQ3XSharingSelectionSceneView> view(static_cast<IQ3XSharingSelectionSceneView*>(viewObject));
  // From here on a view exists that a failed controller would leave behind, so the handler
  // finalizes it before passing the exception on.
  try {
    // The last argument is false only when both kinds are off; applications alone are enough to
    // make it true.
    auto controller = Make<TQ3XSharingSelectionSceneController>(
        AStageController, view, contentManager, meetingController,
        MakeAs<IQ3XSharablesLister, TQ3XSharablesLister>(), std::make_unique<TQ3XUITimer>(),
        FAllowDesktopSharing || FAllowApplicationSharing);
    Q3X_ASSERT(controller != nullptr, "c");
    viewObject->SetController(Ptr<IQ3XSharingSelectionSceneController>(controller));
    controller->Initialize();
    return Ptr<IQ3XSceneController>(controller);
  } catch (...) {
    FinalizeIntf(view);
    throw;
  }
}

}  // namespace q3x
