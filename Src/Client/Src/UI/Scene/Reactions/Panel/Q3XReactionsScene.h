// The reactions popup "reactionsScene": five icons of the meeting window's
// small popup (like, laugh, heart, applause, and the hand behind a
// separator). Main thread only.
#pragma once

#include <functional>

#include "Client/Src/UI/Scene/InMeeting/Q3XInMeetingController.h"
#include "Client/Src/UI/Scene/Reactions/Q3XReactions.h"
#include "UI/Q3XSceneController.h"

namespace q3x {

inline constexpr const char* kReactionsSceneName = "reactionsScene";
// The scene model's keys: the meeting's chat manager, and the in-meeting
// controller whose RaiseHand the hand icon goes through.
inline constexpr const char* kReactionsModelChatManager = "chatmanager";
inline constexpr const char* kReactionsModelInMeetingController = "InMeetingController";

using TQ3XReactionClickProc = std::function<void(TQ3XReactions)>;

struct IQ3XReactionsSceneView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XReactionsSceneView, IQ3XSceneView, "{3B5E8D21-6A4F-4C97-B1E3-9D2F7A0C5E84}")
  virtual void SetOnClickReaction(const TQ3XReactionClickProc& AProc) = 0;
};

struct IQ3XReactionsSceneController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XReactionsSceneController, IQ3XSceneController, "{8C2A4F63-1E7D-4B58-A30C-6F9E2D1B7A45}")
  // The meeting's controller, kept weakly, for the hand: the meeting scene
  // pushes the popup before its controller exists and hands it over then.
  virtual void SetInMeetingController(const Ptr<IQ3XInMeetingController>& AInMeetingController) = 0;
};

}  // namespace q3x
