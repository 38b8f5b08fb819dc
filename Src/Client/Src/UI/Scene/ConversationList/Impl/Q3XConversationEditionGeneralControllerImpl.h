// The controller of a discussion group's name and topic: gives the view the
// default name from the signed-in user, checks the record and pushes the
// participants scene with the same record.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/ConversationList/Q3XConversationEditionGeneralController.h"
#include "Client/Src/UI/Scene/ConversationList/Q3XConversationEditionGeneralView.h"
#include "Client/Src/UI/Scene/Q3XConversationHelper.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

// "Discussion group of" and the user's full name (else first and last names).
std::string ConversationDefaultName(const Ptr<IQ3XConnectInfos>& AConnectInfos);

class TConversationEditionGeneralController : public TQ3XFinalizableWeakInterfacedObject,
                                              public IQ3XConversationEditionGeneralController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController,
                 IQ3XConversationEditionGeneralController)
  // Asserts all but the view.
  TConversationEditionGeneralController(const Ptr<IQ3XStageController>& AStageController,
                                        const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                        const Ptr<IQ3XInterfaceList>& AAttendeesList,
                                        const I3XConversationEditionGeneralViewPtr& AView,
                                        const IQ3XConversationHelperPtr& AConversationHelper,
                                        const IQ3XConversationFullInfosPtr& AConversationInfos);

  void Initialize() override;
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FView; }
  std::string GetSceneName() override { return kConversationGeneralEditionSceneName; }

  void Validate(const IQ3XConversationFullInfosPtr& AConversationInfos) override;
  void Back() override;

  IQ3XConversationFullInfosPtr ConversationInfos() const { return FConversationInfos; }

 private:
  Ptr<IQ3XStageController> Stage() const;

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XInterfaceList> FAttendeesList;
  I3XConversationEditionGeneralViewPtr FView;
  IQ3XConversationHelperPtr FConversationHelper;
  IQ3XConversationFullInfosPtr FConversationInfos;
};

}  // namespace q3x
