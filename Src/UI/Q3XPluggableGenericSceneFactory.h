// The registration side of the scene registry.
#pragma once

#include <string>

#include "UI/Q3XSceneFactory.h"

namespace q3x {

struct IQ3XPluggableGenericSceneFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XPluggableGenericSceneFactory, IInterface, "{A2D6F4B8-3C1E-4A59-B7D2-8E4F1C6A9B37}")
  // The first registration of a name wins; later ones are ignored.
  virtual void RegisterFactory(const std::string& ASceneName, const Ptr<IQ3XSceneFactory>& AFactory) = 0;
};

}  // namespace q3x
