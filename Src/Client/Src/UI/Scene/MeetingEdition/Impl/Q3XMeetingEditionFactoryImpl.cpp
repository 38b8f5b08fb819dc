/*
 * Creates the wizard scene and its general page, each as a view and a controller joined together
 * and initialized before they are returned. The wizard's factory turns the user's feature options
 * into the switches that decide its pages. The general page's factory instead unpacks the scene
 * model and lets StartMeetingPage build the controller with a meeting service and operation list
 * of its own.
 */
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

// The kind of model decides the mode: a list must carry the meeting record, while bare connect
// infos leave Meeting and UpdateNotifiable null. The notifiable is queried directly first and
// through a weak reference second; if neither gives one, it stays null.
TQ3XMeetingPageModel ReadMeetingPageModel(const IInterfacePtr& ASceneModel) {
  TQ3XMeetingPageModel m;
  if (Ptr<IQ3XSceneModelList> models = Query<IQ3XSceneModelList>(ASceneModel)) {
    if (const IInterfacePtr n = models->GetSceneModel("UpdateNotifiable")) {
      m.UpdateNotifiable = Query<IQ3XNotifiable>(n);
      if (!m.UpdateNotifiable)
        if (const Ptr<IQ3XWeakRef> weak = Query<IQ3XWeakRef>(n)) weak->GetAs(m.UpdateNotifiable);
    }
    m.ConnectInfos = Query<IQ3XConnectInfos>(models->GetSceneModel("ConnectInfos"));
    Q3X_ASSERT(
        Supports<IQ3XMeetingEditingInfos>(models->GetSceneModel(kMeetingEditingInfosModelName), m.Meeting),
        "mei");
  } else {
    Q3X_ASSERT(Supports<IQ3XConnectInfos>(ASceneModel, m.ConnectInfos), "sci");
  }
  return m;
}

// Supports fills the pointer inside the assertion, so the expression does the work as well as the
// check.
Ptr<IQ3XAsyncMeetingService> NewMeetingPageService(const Ptr<IQ3XAsyncServiceFactory>& AFactory) {
  Ptr<IQ3XAsyncMeetingService> service;
  Q3X_ASSERT(Supports<IQ3XAsyncMeetingService>(AFactory->CreateAsyncService(), service), "meeting service");
  return service;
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
  // The four switches are adjacent bools, so a swapped pair would still compile. Their order must
  // match the constructor: advanced collaboration, webinar, pin code, WebRTC.
  auto controller = MakeAs<IQ3XMeetingEditionController, TQ3XMeetingEditionController>(
      AStageController, view, ASceneModel, on("AdvancedCollaboration"), on("Webinar"), on("PinCode"),
      on("Gateway_WebRTC"));
  // The view needs the controller before Initialize, which fills the page set and so makes the
  // view build and select tabs; SelectedChanged passes a selection on only if it finds a
  // controller.
  viewObject->SetController(controller);
  controller->Initialize();
  return controller;
}

Ptr<IQ3XSceneController> TQ3XMeetingEditionGeneralFactoryImpl::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  const TQ3XMeetingPageModel m = ReadMeetingPageModel(ASceneModel);
  // The recurrence object goes to the view's constructor, not to the controller. With bare connect
  // infos, m.Meeting is null here and is handed on like that.
  return StartMeetingPage<IQ3XMeetingEditionGeneralController, TQ3XMeetingEditionGeneralController,
                          IQ3XMeetingEditionGeneralView>(
      TInterfacedFrame::Create<TQ3XMeetingEditionGeneralFmxSceneView>(MakeAs<IQ3XICalRecur, TQ3XICalRecur>()),
      AStageController, m, FAsyncMeetingsServiceFactory);
}

}  // namespace q3x
