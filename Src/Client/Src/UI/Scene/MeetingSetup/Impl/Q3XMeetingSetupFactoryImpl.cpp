#include "Client/Src/UI/Scene/MeetingSetup/Impl/Q3XMeetingSetupFactoryImpl.h"

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/UI/Scene/MeetingSetup/Impl/Q3XMeetingSetupControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingSetup/Impl/Q3XMeetingSetupFmxSceneViewImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XIniConfig.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"

namespace q3x {

TQ3XMeetingSetupFactory::TQ3XMeetingSetupFactory(const Ptr<IQ3XApplicationContext>& AApplicationContext) {
  Q3X_ASSERT(AApplicationContext != nullptr, "acnn");
  FApplicationContext = AApplicationContext;
}

Ptr<IQ3XSceneController> TQ3XMeetingSetupFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Q3X_ASSERT(ASceneModel != nullptr, "sm");
  Q3X_ASSERT(Query<IQ3XIniConfig>(FApplicationContext->GetContextObjectIntf(cCtxIniConfig)) != nullptr,
             "IniConfig nil");
  const Ptr<IQ3XOSUITools> osUITools =
      Query<IQ3XOSUITools>(FApplicationContext->GetContextObjectIntf(cCtxOSUITools));
  Q3X_ASSERT(osUITools != nullptr, "OSUITool nil");
  auto* viewObject = TInterfacedFrame::Create<TQ3XMeetingSetupFmxSceneView>(nullptr, osUITools);
  Ptr<IQ3XMeetingSetupView> view(static_cast<IQ3XMeetingSetupView*>(viewObject));
  try {
    const Ptr<IQ3XAudioVideoConfig> devices =
        Query<IQ3XAudioVideoConfig>(FApplicationContext->GetContextObjectIntf(cCtxAudioVideoConfig));
    Q3X_ASSERT(devices != nullptr, "AudioVideoConfig nil");
    const Ptr<IQ3XDeviceCadencer> cadencer =
        Query<IQ3XDeviceCadencer>(FApplicationContext->GetContextObjectIntf(cCtxDeviceCadencer));
    const Ptr<IQ3XVersionInfos> versionInfos =
        Query<IQ3XVersionInfos>(FApplicationContext->GetContextObjectIntf("VersionInfos"));
    const Ptr<IQ3XMeetingSetupSceneInfos> infos = As<IQ3XMeetingSetupSceneInfos>(ASceneModel);
    auto controller = Make<TQ3XMeetingSetupController>(AStageController, view, ClientConfig(), infos, devices,
                                                       versionInfos, cadencer);
    viewObject->SetController(Ptr<IQ3XMeetingSetupController>(controller));
    controller->Initialize();
    return Ptr<IQ3XSceneController>(controller);
  } catch (...) {
    // A scene that is not made leaves no view behind unfinalized.
    FinalizeIntf(view);
    throw;
  }
}

}  // namespace q3x
