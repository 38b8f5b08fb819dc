// What the conversation list controller asks of its view.
#pragma once

#include "Client/Src/UI/Scene/ConversationList/Q3XConversationListController.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "UI/Q3XSceneView.h"

namespace q3x {

struct IQ3XConversationListView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XConversationListView, IQ3XSceneView, "{A4C7E2B1-5D3F-4E8A-9B06-1F2C3D4E5A72}")
  // Keeps the list and shows its entries that match the search text.
  virtual void UpdateList(const Ptr<IQ3XInterfaceList>& AConversationList) = 0;
  virtual void GiveFocus() = 0;
  virtual void SetState(TQ3XConversationListSceneState ASceneState) = 0;
};

}  // namespace q3x
