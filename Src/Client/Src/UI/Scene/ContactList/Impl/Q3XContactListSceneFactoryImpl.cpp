/*
 * Assembles a contact list scene on each CreateScene call. Connect infos and a second stage
 * controller come out of the scene model, the features manager and the application bus out of the
 * application context, and three web services out of their factories. The view is made first, then
 * the instant meeting helper, then the controller that receives both; afterwards the view and the
 * helper are pointed back at the controller, and the helper is initialized before the controller.
 * The two contact operations are shared by the scenes built here and are finalized with the
 * factory.
 */
#include "Client/Src/UI/Scene/ContactList/Impl/Q3XContactListSceneFactoryImpl.h"

#include "Client/Src/UI/Scene/ContactList/Impl/Q3XContactListFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/ContactList/Impl/Q3XContactListSceneControllerImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XInstantMeetingHelperImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XMeetingInfosConverterImpl.h"
#include "Client/Src/UI/Scene/Q3XListHelperFactories.h"
#include "Client/Src/UI/Scene/Q3XSceneModelArgs.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x {

// The controllers receive these same two objects, so the factory has to outlive the scenes that
// still use them. The meetings operation is not finalized here; the factory just drops its
// reference.
TQ3XContactListSceneFactory::~TQ3XContactListSceneFactory() {
  FinalizeIntf(FMyContacts);
  FinalizeIntf(FPendingContacts);
}

Ptr<IQ3XSceneController> TQ3XContactListSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  // The model must be a list holding both named entries; the last argument of each lookup is the
  // short code used for that entry.
  const Ptr<IQ3XSceneModelList> models = SceneModelListArg(ASceneModel);
  Ptr<IQ3XConnectInfos> connectInfos = SceneModelArg<IQ3XConnectInfos>(models, "ConnectInfos", "ci");
  Ptr<IQ3XStageController> modelStage = SceneModelArg<IQ3XStageController>(models, "StageController", "sc");
  Ptr<IQ3XUserFeaturesManager> features;
  // The features manager is optional: the result of Supports is not checked, features then stays
  // null, and directorySearch becomes false through the short circuit.
  Supports<IQ3XUserFeaturesManager>(FApplicationContext->GetContextObjectIntf(cCtxFeaturesManager), features);
  const bool directorySearch = features && features->IsFeatureOn(kDirectoryContactSearchFeature, false);

  auto* viewObject = TInterfacedFrame::Create<TQ3XContactListFmxSceneView>(nullptr, features);
  // The raw pointer is kept for the setters of the view class called further down, while this
  // reference is the one handed to the controller.
  Ptr<IQ3XContactListView> view(static_cast<IQ3XContactListView*>(viewObject));

  Ptr<IQ3XAsyncMeetingService> meetings;
  Q3X_ASSERT(Supports<IQ3XAsyncMeetingService>(FMeetingServiceFactory->CreateAsyncService(), meetings),
             "msf");
  // The helper gets its own operation list, apart from the one made for the controller below, so
  // unlinking the operations of one does not touch those of the other.
  auto helper = MakeAs<IQ3XInstantMeetingHelper, TQ3XInstantMeetingHelper>(
      connectInfos, meetings, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
      MakeAs<IQ3XMeetingInfosConverter, TQ3XMeetingInfosConverter>(), FWarningNotifier, FNotificationManager,
      FMeetingConnectionService, FMyMeetings, MakeAs<IQ3XProperties, TQ3XProperties>(),
      MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>(), modelStage);

  Ptr<IQ3XAsyncConversationService> conversations;
  Q3X_ASSERT(Supports<IQ3XAsyncConversationService>(FConversationServiceFactory->CreateAsyncService(),
                                                    conversations),
             "Assertion failure");
  Ptr<IQ3XAsyncContactRESTService> contactsREST;
  Q3X_ASSERT(
      Supports<IQ3XAsyncContactRESTService>(FContactRESTServiceFactory->CreateAsyncService(), contactsREST),
      "Assertion failure");
  Ptr<IQ3XBus> bus;
  Q3X_ASSERT(Supports<IQ3XBus>(FApplicationContext->GetContextObjectIntf(cCtxInternalAppBus), bus), "bus");

  auto controller = Make<TQ3XContactListController>(
      AStageController, modelStage, view, FMyContacts, FPendingContacts, connectInfos,
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), conversations, contactsREST,
      FMessageListDisplayer, helper, FMainMenuManager, bus, directorySearch);

  viewObject->SetContactListHelper(CreateContactListHelper(MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>(),
                                                           kContactListItemStyle, true, features));
  viewObject->SetController(Ptr<IQ3XContactListController>(controller));
  // The controller is registered as listener before the helper is initialized, so it is already in
  // place for whatever the helper reports from then on.
  helper->SetInstantMeetingProcessListener(Ptr<IQ3XInstantMeetingProcessListener>(controller));
  helper->Initialize();
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
