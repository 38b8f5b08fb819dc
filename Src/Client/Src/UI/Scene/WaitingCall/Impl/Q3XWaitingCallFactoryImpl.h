// Builds the waiting-call tile from its scene model ("Nickname"); every
// tile of the factory plays its sound on the factory's one wave player, so
// a new tile's sound stops the previous one's.
#pragma once

#include <string>

#include "Packages/PlatformTools/Q3XSimpleWavePlayer.h"
#include "UI/Q3XSceneFactory.h"

namespace q3x {

inline constexpr const char* kWaitingCallSoundFile = "waitingcall.wav";

class TQ3XWaitingCallFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // ASoundPath: the sounds folder, ending with a path delimiter. Without a
  // player the factory makes the sound server's one with its first tile.
  explicit TQ3XWaitingCallFactory(const std::string& ASoundPath,
                                  Ptr<IQ3XSimpleWavePlayer> ASimpleWavePlayer = nullptr);
  // Asserts the stage ("sc"), the model ("smna") and that it is a
  // scene-model list ("sml").
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  std::string FSoundPath;
  Ptr<IQ3XSimpleWavePlayer> FSimpleWavePlayer;
};

}  // namespace q3x
