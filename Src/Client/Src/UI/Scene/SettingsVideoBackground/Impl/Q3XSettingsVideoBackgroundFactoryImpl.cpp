/*
 * Builds one scene per call: dialog manager, view, then controller, with the shared services taken
 * from the application context. The view must exist first because the controller requires it, and
 * it learns its controller afterwards through SetController. Initialize comes last, when both
 * sides know each other and the preview's earlier state is recorded.
 */
#include "Client/Src/UI/Scene/SettingsVideoBackground/Impl/Q3XSettingsVideoBackgroundFactoryImpl.h"

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/UI/Scene/Settings/Q3XDeviceSceneFactory.h"
#include "Client/Src/UI/Scene/SettingsVideoBackground/Impl/Q3XSettingsBackGroundFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/SettingsVideoBackground/Impl/Q3XSettingsVideoBackgroundControllerImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XIniConfig.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XSceneDialogManager.h"

namespace q3x {

TQ3XSettingsVideoBackgroundFactory::TQ3XSettingsVideoBackgroundFactory(
    const Ptr<IQ3XApplicationContext>& AApplicationContext) {
  Q3X_ASSERT(AApplicationContext != nullptr, "acnn");
  FApplicationContext = AApplicationContext;
}

Ptr<IQ3XSceneController> TQ3XSettingsVideoBackgroundFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Q3X_ASSERT(ASceneModel != nullptr, "sm");
  // Checked before anything is built, so a failure here leaves no view behind.
  Q3X_ASSERT(Query<IQ3XIniConfig>(FApplicationContext->GetContextObjectIntf(cCtxIniConfig)) != nullptr,
             "IniConfig nil");
  auto dialogs = MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>());
  // The object pointer is kept beside the interface because SetController belongs to the view
  // class, not to the view interface.
  auto* viewObject = TInterfacedFrame::Create<TQ3XSettingsBackGroundFmxSceneView>(nullptr, dialogs);
  Ptr<IQ3XSettingsVideoBackgroundView> view(static_cast<IQ3XSettingsVideoBackgroundView*>(viewObject));
  return MakeSceneOrFinalizeView(view, [&] {
    const Ptr<IQ3XAudioVideoConfig> devices = ContextAudioVideoConfig(FApplicationContext);
    // The bus may be missing: the controller then drops what it would send.
    const Ptr<IQ3XBus> bus = Query<IQ3XBus>(FApplicationContext->GetContextObjectIntf(cCtxInternalAppBus));
    auto controller =
        Make<TQ3XSettingsVideoBackgroundController>(AStageController, view, ClientConfig(), devices, bus);
    // Done before Initialize, which calls straight back into the view.
    viewObject->SetController(Ptr<IQ3XSettingsVideoBackgroundController>(controller));
    // The preview shows the filter at work; it goes back to how it was
    // when the scene leaves.
    if (const Ptr<IQ3XWebcamPreview> preview = Query<IQ3XWebcamPreview>(devices)) {
      // The state must be read before the next line turns the preview on. If it was hidden, false
      // is recorded and the controller's Finalize hides it again; read later, the earlier state
      // would be lost.
      controller->SetPreviewToRestore(preview, preview->IsWebcamPreviewShown());
      preview->ShowWebcamPreview(true);
    }
    controller->Initialize();
    return Ptr<IQ3XSceneController>(controller);
  });
}

}  // namespace q3x
