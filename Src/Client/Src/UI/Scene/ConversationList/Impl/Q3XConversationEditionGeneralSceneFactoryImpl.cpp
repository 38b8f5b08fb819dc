/*
 * Assembles one scene for editing a conversation's name and topic. It takes the required objects
 * from the scene-model list, uses the supplied record or makes a new one, then creates the view
 * and the controller and links them before initializing the controller.
 */
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationEditionGeneralSceneFactoryImpl.h"

#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationEditionGeneralControllerImpl.h"
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationEditionGeneralFmxSceneViewImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "WebServices/impl/Q3XConversationInfosImpl.h"

namespace q3x {

Ptr<IQ3XSceneController> TQ3XConversationEditionGeneralSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  const Ptr<IQ3XSceneModelList> models = Query<IQ3XSceneModelList>(ASceneModel);
  Q3X_ASSERT(models != nullptr, "sml");
  Ptr<IQ3XConnectInfos> connectInfos;
  Q3X_ASSERT(Supports<IQ3XConnectInfos>(models->GetSceneModel("ConnectInfos"), connectInfos), "ci");
  Ptr<IQ3XInterfaceList> attendees;
  Q3X_ASSERT(Supports<IQ3XInterfaceList>(models->GetSceneModel("AttendeesList"), attendees));
  IQ3XConversationHelperPtr helper;
  Q3X_ASSERT(Supports<IQ3XConversationHelper>(models->GetSceneModel(kConversationHelperModelName), helper));
  // This entry is optional, so it is not asserted: null means a new group. A supplied record is
  // passed on as it is, so the edits land in the caller's object.
  IQ3XConversationFullInfosPtr record =
      Query<IQ3XConversationFullInfos>(models->GetSceneModel("ConversationInfos"));
  if (!record) {
    record = MakeAs<IQ3XConversationFullInfos, TQ3XConversationFullInfos>();
    const std::string me = connectInfos->GetEmail();
    record->SetCreatorEmail(me);
    record->SetModeratorsEmails({me});
  }
  // The plain pointer is kept for SetController, which is not part of the view interface; the
  // reference below holds the object.
  auto* viewObject = TInterfacedFrame::Create<TQ3XConversationEditionGeneralFmxSceneView>();
  const I3XConversationEditionGeneralViewPtr view(
      static_cast<I3XConversationEditionGeneralView*>(viewObject));
  auto controller = MakeAs<IQ3XConversationEditionGeneralController, TConversationEditionGeneralController>(
      AStageController, connectInfos, attendees, view, helper, record);
  // The controller needs the view at construction, so the view learns its controller only
  // afterwards.
  viewObject->SetController(controller);
  controller->Initialize();
  return controller;
}

}  // namespace q3x
