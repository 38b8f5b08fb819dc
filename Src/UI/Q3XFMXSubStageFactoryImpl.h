// The two makers of sub-stages: plain embedded ones (side menus) and
// detachable ones (the video tiles, whose view can leave for a window of
// its own and comes back when the meeting goes full screen).
#pragma once

#include "Client/Src/Q3XFullScreenManager.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFMXSubStageFactory.h"
#include "UI/Q3XGenericSceneFactory.h"

namespace q3x {

// A stage controller over a new embedded view of AWidth x AHeigth (AID is
// not used); nil once the scene factory, held weakly, is gone.
class TQ3XFMXSubStageFactory : public TInterfacedObject, public IQ3XFMXSubStageFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFMXSubStageFactory)
  // Assertion "gfna" without a scene factory.
  explicit TQ3XFMXSubStageFactory(const Ptr<IQ3XGenericSceneFactory>& AGenericSceneFactory);
  Ptr<IQ3XStageController> CreateStage(int32_t AWidth, int32_t AHeigth, const std::string& AID) override;

 private:
  Ptr<IQ3XWeakRef> FGenericSceneFactory;
};

// The same over a detachable view whose window is a stage window captioned
// AID, hidden until the tile is detached; the view follows the full-screen
// manager and the application bus.
class TQ3XWindowableFMXSubStageFactory : public TInterfacedObject, public IQ3XFMXSubStageFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFMXSubStageFactory)
  // Assertion "gfna" without a scene factory; the full-screen manager may be nil.
  TQ3XWindowableFMXSubStageFactory(const Ptr<IQ3XGenericSceneFactory>& AGenericSceneFactory,
                                   const Ptr<IQ3XFullScreenManager>& AFullScreenManager);
  Ptr<IQ3XStageController> CreateStage(int32_t AWidth, int32_t AHeigth, const std::string& AID) override;

 private:
  Ptr<IQ3XWeakRef> FGenericSceneFactory;
  Ptr<IQ3XFullScreenManager> FFullScreenManager;
};

}  // namespace q3x
