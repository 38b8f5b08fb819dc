// The factory of "meetingSetupScene": a new view and controller for every
// scene. The scene model is the IQ3XMeetingSetupSceneInfos of the join.
#pragma once

#include "Common/Q3XApplicationContext.h"
#include "UI/Q3XSceneFactory.h"

namespace q3x {

class TQ3XMeetingSetupFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts the context ("acnn").
  explicit TQ3XMeetingSetupFactory(const Ptr<IQ3XApplicationContext>& AApplicationContext);

  // Asserts the stage ("sc"), the scene model ("sm"), the context's
  // "IniConfig", "OSUITools" and "AudioVideoConfig"; a scene model of
  // another kind raises the interface cast error. The device cadencer and
  // the version infos may be missing.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XApplicationContext> FApplicationContext;
};

}  // namespace q3x
