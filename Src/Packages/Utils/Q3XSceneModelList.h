// The scene model: a named list of interface references that the code
// pushing a scene fills and the scene factory reads back by name
// ("ConnectInfos", "PrevPossible", ...). Any thread may use it.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XSceneModelList : virtual IInterface {
  Q3X_INTERFACE(IQ3XSceneModelList, IInterface, "{E292DBBB-8110-4C17-82AB-711DE7AECC39}")
  // Stores the model under the name (exact, case-sensitive), replacing what
  // was there; an empty model is stored as such. Assertion "smn2" for an
  // empty name.
  virtual void AddSceneModel(const std::string& ASceneModelName, const IInterfacePtr& ASceneModel) = 0;
  // The model stored under the name; empty when the name is unknown.
  // Assertion "smn1" for an empty name.
  virtual IInterfacePtr GetSceneModel(const std::string& ASceneModelName) = 0;
};

}  // namespace q3x
