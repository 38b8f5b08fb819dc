#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionFactoryImpl.h"

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XICalRecurImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionGeneralControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionGeneralFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingRecurrenceController.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

TQ3XMeetingEditionSceneFactoryBase::TQ3XMeetingEditionSceneFactoryBase(
    const Ptr<IQ3XApplicationContext>& AApplicationContext,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingsServiceFactory) {
  Q3X_ASSERT(AAsyncMeetingsServiceFactory != nullptr, "mlmf");
  FAsyncMeetingsServiceFactory = AAsyncMeetingsServiceFactory;
  Q3X_ASSERT(AApplicationContext != nullptr, "mfac");
  FApplicationContext = AApplicationContext;
}

Ptr<IQ3XSceneController> TQ3XMeetingEditionFactoryImpl::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Ptr<IQ3XUserFeaturesManager> features;
  Q3X_ASSERT(Supports<IQ3XUserFeaturesManager>(FApplicationContext->GetContextObjectIntf(cCtxFeaturesManager),
                                               features),
             "ufm");
  // A switch is on only for the exact text "true".
  const auto on = [&](const char* AName) { return features->GetFeatureOption(AName) == "true"; };
  auto* viewObject = TInterfacedFrame::Create<TQ3XMeetingEditionFmxSceneView>();
  Ptr<IQ3XMeetingEditionView> view(static_cast<IQ3XMeetingEditionView*>(viewObject));
  auto controller = MakeAs<IQ3XMeetingEditionController, TQ3XMeetingEditionController>(
      AStageController, view, ASceneModel, on("AdvancedCollaboration"), on("Webinar"), on("PinCode"),
      on("Gateway_WebRTC"));
  viewObject->SetController(controller);
  controller->Initialize();
  return controller;
}

Ptr<IQ3XSceneController> TQ3XMeetingEditionGeneralFactoryImpl::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  Ptr<IQ3XConnectInfos> connectInfos;
  IQ3XMeetingEditingInfosPtr meeting;
  Ptr<IQ3XNotifiable> notifiable;
  if (Ptr<IQ3XSceneModelList> models = Query<IQ3XSceneModelList>(ASceneModel)) {
    if (const IInterfacePtr n = models->GetSceneModel("UpdateNotifiable")) {
      notifiable = Query<IQ3XNotifiable>(n);
      if (!notifiable)
        if (const Ptr<IQ3XWeakRef> weak = Query<IQ3XWeakRef>(n)) weak->GetAs(notifiable);
    }
    connectInfos = Query<IQ3XConnectInfos>(models->GetSceneModel("ConnectInfos"));
    Q3X_ASSERT(
        Supports<IQ3XMeetingEditingInfos>(models->GetSceneModel(kMeetingEditingInfosModelName), meeting),
        "mei");
  } else {
    Q3X_ASSERT(Supports<IQ3XConnectInfos>(ASceneModel, connectInfos), "sci");
  }
  auto* viewObject =
      TInterfacedFrame::Create<TQ3XMeetingEditionGeneralFmxSceneView>(MakeAs<IQ3XICalRecur, TQ3XICalRecur>());
  Ptr<IQ3XMeetingEditionGeneralView> view(static_cast<IQ3XMeetingEditionGeneralView*>(viewObject));
  Ptr<IQ3XAsyncMeetingService> service;
  Q3X_ASSERT(Supports<IQ3XAsyncMeetingService>(FAsyncMeetingsServiceFactory->CreateAsyncService(), service),
             "meeting service");
  auto controller = MakeAs<IQ3XMeetingEditionGeneralController, TQ3XMeetingEditionGeneralController>(
      AStageController, view, service, meeting, connectInfos,
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), notifiable);
  viewObject->SetController(controller);
  controller->Initialize();
  return controller;
}

}  // namespace q3x
