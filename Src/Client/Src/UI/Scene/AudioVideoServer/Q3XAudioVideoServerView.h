// The local participant's tile view as its controller sees it: the name,
// what is being sent, the camera preview's renderer, the controller that
// gets the user's clicks, the video-presence ("fusion") presentation of a
// communication group, the voice activity with the level and the reaction
// badge.
#pragma once

#include <cstdint>
#include <string>

#include "Client/Src/UI/Scene/Reactions/Q3XReactions.h"
#include "Packages/UI/Q3XUISceneView.h"

namespace q3x {

struct IQ3XCrossVideoRenderer;
struct IQ3XAudioVideoServerController;

enum class TQ3XAudioVideoServerSceneState : uint8_t {
  ssVideoAudioSend = 0,
  ssAudioSendOnly = 1,
  ssVideoSendOnly = 2,
  ssUnactiveConference = 3,
};
using enum TQ3XAudioVideoServerSceneState;

struct IQ3XAudioVideoServerView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XAudioVideoServerView, IQ3XSceneView, "{0B7D52C4-93A1-4E6F-8D28-6C1F4A9E3B75}")
  virtual void SetNickname(const std::string& ANickName) = 0;
  // Redraws only on a change.
  virtual void SetState(TQ3XAudioVideoServerSceneState AAudioVideoServerSceneState) = 0;
  // Kept weakly; the renderer's picture goes into the tile.
  virtual void SetVideoRenderer(const Ptr<IQ3XCrossVideoRenderer>& AVideoRenderer) = 0;
  // Kept weakly.
  virtual void SetController(const Ptr<IQ3XAudioVideoServerController>& AAudioVideoServerController) = 0;
  virtual void EnableVideoPresenceMode(int32_t AGroupId) = 0;
  virtual void DisableVideoPresenceMode(int32_t AGroupId) = 0;
  // AAudioLevel from 0 to 100.
  virtual void UpdateAudioInfo(bool AVoiceActivityState, int32_t AAudioLevel) = 0;
  virtual void SetReaction(TQ3XReactions AReaction, bool AVisible) = 0;
};

}  // namespace q3x
