// The view of a discussion group's name and topic, with its error panel.
#pragma once

#include <string>

#include "UI/Q3XSceneView.h"
#include "WebServices/Q3XConversationInfos.h"

namespace q3x {

struct I3XConversationEditionGeneralView : virtual IQ3XSceneView {
  Q3X_INTERFACE(I3XConversationEditionGeneralView, IQ3XSceneView, "{D16F0A93-2B4C-4E78-A5C1-7F9E38B0D246}")
  virtual void SetErrorMessage(const std::string& AMessage) = 0;
  // Hides the error panel.
  virtual void SetNormalState() = 0;
  // Shows the record's name and topic; a named record is an existing group.
  virtual void SetConversationInfos(const IQ3XConversationFullInfosPtr& AConversationInfos) = 0;
  // The prompt of the empty name field, taken as the name when none is typed.
  virtual void SetDefaultName(const std::string& AName) = 0;
};
using I3XConversationEditionGeneralViewPtr = Ptr<I3XConversationEditionGeneralView>;

}  // namespace q3x
