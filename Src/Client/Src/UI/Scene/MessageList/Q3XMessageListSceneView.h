// What the message list controller asks of its view.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/MessageList/Q3XMessageListSceneController.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "UI/Q3XSceneView.h"

namespace q3x {

struct IQ3XMessageListSceneView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XMessageListSceneView, IQ3XSceneView, "{5B2E8C41-7A09-4D3F-B6E1-2C4D5E6F7A82}")
  virtual void SetConversationTitle(const std::string& ATitle, const std::string& ATopic) = 0;
  // The conversation's messages (IQ3XConversationMessageInfos); nil does
  // nothing.
  virtual void UpdateMessagesList(const Ptr<IQ3XInterfaceList>& AMessages) = 0;
  virtual void SetState(TQ3XMessageListSceneState ASceneState) = 0;
  virtual void SetError(const std::string& AErrorMessage) = 0;
  virtual void SetCanModify(bool ACanModify) = 0;
  virtual void GiveFocus() = 0;
};

// The first chunk of AText that a message may hold: at most 255 UTF-16
// units, one fewer when the 255th would be the first half of a surrogate
// pair.
std::string FirstMessageChunk(const std::string& AText);

}  // namespace q3x
