#include "Client/Src/UI/Scene/WaitingCall/Impl/Q3XWaitingCallFactoryImpl.h"

#include "Client/Src/UI/Scene/WaitingCall/Impl/Q3XWaitingCallControllerImpl.h"
#include "Client/Src/UI/Scene/WaitingCall/Impl/Q3XWaitingCallFmxSceneViewImpl.h"
#include "Packages/PlatformTools/impl/Q3XSimpleWavePlayerCrossImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelList.h"

namespace q3x {

TQ3XWaitingCallFactory::TQ3XWaitingCallFactory(const std::string& ASoundPath,
                                               Ptr<IQ3XSimpleWavePlayer> ASimpleWavePlayer)
    : FSoundPath(ASoundPath), FSimpleWavePlayer(std::move(ASimpleWavePlayer)) {}

Ptr<IQ3XSceneController> TQ3XWaitingCallFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  // The player looks its program up when it is made: made with the first
  // scene, not at start-up.
  if (!FSimpleWavePlayer) FSimpleWavePlayer = CreateMediaWavePlayer();
  Q3X_ASSERT(ASceneModel != nullptr, "smna");
  auto* viewObject = TInterfacedFrame::Create<TQ3XWaitingCallFmxSceneView>(
      FSimpleWavePlayer, FSoundPath + kWaitingCallSoundFile);
  Ptr<IQ3XWaitingCallView> view(static_cast<IQ3XWaitingCallView*>(viewObject));
  Ptr<IQ3XSceneModelList> models;
  Q3X_ASSERT(Supports<IQ3XSceneModelList>(ASceneModel, models), "sml");
  std::string name;
  if (const Ptr<IQ3XString> nickname = Query<IQ3XString>(models->GetSceneModel("Nickname")))
    name = nickname->GetValue();
  auto controller = Make<TQ3XWaitingCallController>(AStageController, view, name);
  viewObject->SetController(Ptr<IQ3XWaitingCallController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
