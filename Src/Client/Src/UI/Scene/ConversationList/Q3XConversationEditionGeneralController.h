// The first step of creating or editing a discussion group: its name and
// topic. The controller checks the record and hands it on to the choice of
// participants.
#pragma once

#include "UI/Q3XSceneController.h"
#include "WebServices/Q3XConversationInfos.h"

namespace q3x {

inline constexpr const char* kConversationGeneralEditionSceneName = "conversationGeneralEdition";
inline constexpr const char* kConversationEditionInviteSceneName = "conversationEditionInviteScene";

struct IQ3XConversationEditionGeneralController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XConversationEditionGeneralController, IQ3XSceneController,
                "{4B8D2E61-93A7-4C05-8F1D-6E3B0A9C2D75}")
  // An empty name shows why; otherwise the participants scene is pushed
  // with the same record.
  virtual void Validate(const IQ3XConversationFullInfosPtr& AConversationInfos) = 0;
  virtual void Back() = 0;
};
using IQ3XConversationEditionGeneralControllerPtr = Ptr<IQ3XConversationEditionGeneralController>;

}  // namespace q3x
