/*
 * Creates the security page: it works out which of the four kinds of access the server and the
 * user's features permit, builds the view with those answers, and hands it to StartMeetingPage
 * with the stage controller and the page model.
 */
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionSecurityFactoryImpl.h"

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionSecurityControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionSecurityFmxSceneViewImpl.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "WebServices/Q3XVersionWebService.h"

namespace q3x {

Ptr<IQ3XSceneController> TQ3XMeetingEditionSecurityFactoryImpl::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Ptr<IQ3XVersionInfos> versionInfos;
  Q3X_ASSERT(
      Supports<IQ3XVersionInfos>(FApplicationContext->GetContextObjectIntf("VersionInfos"), versionInfos),
      "vi");
  // The features manager is not asserted, unlike the version infos: without it, allowed answers
  // false for all four rows and the page still opens.
  const Ptr<IQ3XUserFeaturesManager> features =
      Query<IQ3XUserFeaturesManager>(FApplicationContext->GetContextObjectIntf(cCtxFeaturesManager));
  const bool pinCodes = versionInfos->GetPinCodeEnabled();
  // PIN codes come first: when the server has them off, the rows are disabled whatever the user's
  // features say.
  const auto allowed = [&](const char* AFeature) {
    return pinCodes && features && features->IsFeatureOn(AFeature, false);
  };
  const TQ3XMeetingPageModel m = ReadMeetingPageModel(ASceneModel);
  return StartMeetingPage<IQ3XMeetingEditionSecurityController, TQ3XMeetingEditionSecurityController,
                          IQ3XMeetingEditionSecurityView>(
      TInterfacedFrame::Create<TQ3XMeetingEditionSecurityView>(
          allowed("UnauthenticatedUser"), allowed("Gateway_WebRTC"), allowed("Gateway_PSTN_IN"),
          allowed("Gateway_H323_SIP_IN")),
      AStageController, m, FAsyncMeetingsServiceFactory);
}

}  // namespace q3x
