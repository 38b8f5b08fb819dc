/*
 * Makes the mode page from the application context: it reads the user's feature switches, creates
 * the view with them and hands view, model and meeting service factory to StartMeetingPage
 * together with the controller types.
 */
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionModeFactoryImpl.h"

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionModeControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionModeFmxSceneViewImpl.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "WebServices/Q3XVersionWebService.h"

namespace q3x {

Ptr<IQ3XSceneController> TQ3XMeetingEditionModeFactoryImpl::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Ptr<IQ3XVersionInfos> versionInfos;
  // The version infos have to be in the context before anything of the page is created.
  Q3X_ASSERT(
      Supports<IQ3XVersionInfos>(FApplicationContext->GetContextObjectIntf("VersionInfos"), versionInfos),
      "vi");
  const Ptr<IQ3XUserFeaturesManager> features =
      Query<IQ3XUserFeaturesManager>(FApplicationContext->GetContextObjectIntf(cCtxFeaturesManager));
  // A switch is on only for the exact text "true".
  const auto on = [&](const char* AName) { return features && features->GetFeatureOption(AName) == "true"; };
  // Both switches are read once per scene and given to the view's constructor. Without a features
  // manager both are off.
  const bool fusion = on("AdvancedCollaboration");
  const bool webinar = on("Webinar");
  Q3X_ASSERT(AStageController != nullptr, "sc");
  // The scene model is read only after the stage controller has been asserted.
  const TQ3XMeetingPageModel m = ReadMeetingPageModel(ASceneModel);
  return StartMeetingPage<IQ3XMeetingEditionModeController, TQ3XMeetingEditionModeController,
                          IQ3XMeetingEditionModeView>(
      TInterfacedFrame::Create<TQ3XMeetingEditionModeView>(fusion, webinar), AStageController, m,
      FAsyncMeetingsServiceFactory);
}

}  // namespace q3x
