// A scene factory's arguments: its scene model as the list of named models,
// and each named model as the interface the scene needs.
#pragma once

#include <string>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelList.h"

namespace q3x {

// ASceneModel as a list of named models (asserted, "sml").
inline Ptr<IQ3XSceneModelList> SceneModelListArg(const IInterfacePtr& ASceneModel) {
  Ptr<IQ3XSceneModelList> models;
  Q3X_ASSERT(Supports<IQ3XSceneModelList>(ASceneModel, models), "sml");
  return models;
}

// The model named AName in AModels as an I (asserted, ATag).
template <class I>
Ptr<I> SceneModelArg(const Ptr<IQ3XSceneModelList>& AModels, const std::string& AName, const char* ATag) {
  Ptr<I> model;
  Q3X_ASSERT(Supports<I>(AModels->GetSceneModel(AName), model), ATag);
  return model;
}

}  // namespace q3x
