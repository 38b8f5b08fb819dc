/*
 * Builds one meeting setup scene per CreateScene call: it checks its inputs, takes the services
 * from the application context, creates the view, then a controller that is given the view, and
 * finally links the view back to that controller. The factory stores nothing but the context, so
 * the services are looked up afresh for each scene. The caller receives the controller, while the
 * view refers to it weakly.
 */
#include "Client/Src/UI/Scene/MeetingSetup/Impl/Q3XMeetingSetupFactoryImpl.h"

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/UI/Scene/MeetingSetup/Impl/Q3XMeetingSetupControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingSetup/Impl/Q3XMeetingSetupFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/Settings/Q3XDeviceSceneFactory.h"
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
  // The raw pointer is kept beside the interface pointer because SetController belongs to the
  // class and not to IQ3XMeetingSetupView. The reference in view covers the use of viewObject in
  // the callback below.
  auto* viewObject = TInterfacedFrame::Create<TQ3XMeetingSetupFmxSceneView>(nullptr, osUITools);
  Ptr<IQ3XMeetingSetupView> view(static_cast<IQ3XMeetingSetupView*>(viewObject));
  return MakeSceneOrFinalizeView(view, [&] {
    const Ptr<IQ3XAudioVideoConfig> devices = ContextAudioVideoConfig(FApplicationContext);
    const Ptr<IQ3XDeviceCadencer> cadencer =
        Query<IQ3XDeviceCadencer>(FApplicationContext->GetContextObjectIntf(cCtxDeviceCadencer));
    const Ptr<IQ3XVersionInfos> versionInfos =
        Query<IQ3XVersionInfos>(FApplicationContext->GetContextObjectIntf("VersionInfos"));
    const Ptr<IQ3XMeetingSetupSceneInfos> infos = As<IQ3XMeetingSetupSceneInfos>(ASceneModel);
    auto controller = Make<TQ3XMeetingSetupController>(AStageController, view, ClientConfig(), infos, devices,
                                                       versionInfos, cadencer);
    // The link comes before Initialize, so a view handler that runs during Initialize already
    // finds its controller.
    viewObject->SetController(Ptr<IQ3XMeetingSetupController>(controller));
    controller->Initialize();
    return Ptr<IQ3XSceneController>(controller);
  });
}

}  // namespace q3x
