// The activity list scene's view contract.
#pragma once

#include <cstdint>

#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "UI/Q3XSceneView.h"

namespace q3x {

struct IQ3XActivityListSceneView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XActivityListSceneView, IQ3XSceneView, "{8D2E4A61-7B3C-4F19-A5E0-2C9D6B1F7E38}")
  // One list change: the activities of AActivityList, at AIndex for an
  // insert, an update or a delete.
  virtual void UpdateList(const Ptr<IQ3XInterfaceList>& AActivityList, TQ3XItemListOperation AOperation,
                          int32_t AIndex) = 0;
};

}  // namespace q3x
