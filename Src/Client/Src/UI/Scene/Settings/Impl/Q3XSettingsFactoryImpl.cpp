#include "Client/Src/UI/Scene/Settings/Impl/Q3XSettingsFactoryImpl.h"

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/UI/Scene/Settings/Impl/Q3XSettingsControllerImpl.h"
#include "Client/Src/UI/Scene/Settings/Impl/Q3XSettingsFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/Settings/Q3XDeviceSceneFactory.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XIniConfig.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "WebServices/Async/Q3XTokenManager.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

TQ3XSettingsFactory::TQ3XSettingsFactory(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                                         const Ptr<IQ3XAsyncServiceFactory>& AUserServiceFactory) {
  Q3X_ASSERT(AApplicationContext != nullptr, "acnn");
  FApplicationContext = AApplicationContext;
  Q3X_ASSERT(AUserServiceFactory != nullptr, "us");
  FUserServiceFactory = AUserServiceFactory;
}

Ptr<IQ3XSceneController> TQ3XSettingsFactory::CreateScene(const IInterfacePtr& ASceneModel,
                                                          const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Q3X_ASSERT(ASceneModel != nullptr, "sm");
  Ptr<IQ3XIniConfig> ini = Query<IQ3XIniConfig>(FApplicationContext->GetContextObjectIntf(cCtxIniConfig));
  Q3X_ASSERT(ini != nullptr, "IniConfig nil");
  Ptr<IQ3XThemeSwitch> themes =
      Query<IQ3XThemeSwitch>(FApplicationContext->GetContextObjectIntf("ThemeSwitch"));
  Ptr<IQ3XConnectInfos> connectInfos =
      Query<IQ3XConnectInfos>(FApplicationContext->GetContextObjectIntf(cCtxConnectInfos));

  auto dialogs = MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>());
  Ptr<IQ3XTokenManager> tokens =
      Query<IQ3XTokenManager>(FApplicationContext->GetContextObjectIntf(cCtxTokenManager));
  const bool hideStartup = ini->KioskMode() && ini->KioskMode()->DisableLaunchOnStartupOption;
  auto* viewObject = TInterfacedFrame::Create<TQ3XSettingsFmxSceneView>(
      nullptr, hideStartup, themes, connectInfos, dialogs, tokens && tokens->IsManaging());
  Ptr<IQ3XSettingsView> view(static_cast<IQ3XSettingsView*>(viewObject));
  return MakeSceneOrFinalizeView(view, [&] {
    dialogs->SetParent(viewObject->Background);
    // The shared device controller attaches the device panels.
    const Ptr<IQ3XAudioVideoConfig> devices = ContextAudioVideoConfig(FApplicationContext);
    Ptr<IQ3XVersionInfos> versionInfos =
        Query<IQ3XVersionInfos>(FApplicationContext->GetContextObjectIntf("VersionInfos"));
    Ptr<IQ3XDeviceCadencer> poller =
        Query<IQ3XDeviceCadencer>(FApplicationContext->GetContextObjectIntf(cCtxDeviceCadencer));

    const bool connected = As<IQ3XBoolean>(ASceneModel)->GetValue();

    Ptr<IQ3XAsyncUserServiceREST> userService;
    Q3X_ASSERT(Supports<IQ3XAsyncUserServiceREST>(FUserServiceFactory->CreateAsyncService(), userService),
               "us");
    auto controller = Make<TQ3XSettingsController>(
        AStageController, view, ClientConfig(), connected, devices, versionInfos, poller,
        MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), userService, connectInfos);
    viewObject->SetController(Ptr<IQ3XSettingsController>(controller));
    controller->Initialize();
    return Ptr<IQ3XSceneController>(controller);
  });
}

}  // namespace q3x
