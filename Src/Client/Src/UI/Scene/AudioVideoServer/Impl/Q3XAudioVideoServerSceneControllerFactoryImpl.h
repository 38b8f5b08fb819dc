// The scene factory of the local participant's tile ("audioVideoServerScene"):
// the sender over the meeting's media graph engine, its upload bandwidth
// consumer, the tile view and the controller, from the scene model that the
// content manager pushes on the video stage.
#pragma once

#include "UI/Q3XSceneFactory.h"

namespace q3x {

class TQ3XAudioVideoServerControllerFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // The scene model list holds "ApplicationContext", "BrivelStageController"
  // and "InMeetingRightsManager"; the context "QoSManager",
  // "AudioVideoConfig", "MediaGraphEngine", "LaunchParameters",
  // "InternalAppBus", "CommunicationManager" and "DeviceManager".
  // Assertions "sml", "mrm", "ap", "qos", "cfg", "mge", "lp", "bus".
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;
};

}  // namespace q3x
