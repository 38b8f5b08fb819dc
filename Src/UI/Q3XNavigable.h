// Navigation contracts of embedded web content.
#pragma once

#include "Packages/Utils/Q3XSceneModel.h"

namespace q3x {

struct IQ3XNavigable : virtual IInterface {
  Q3X_INTERFACE(IQ3XNavigable, IInterface, "{C5A7E9B1-2D4F-4C86-9B3E-8A1D5F7C2E64}")
  // The address boxed as a string value.
  virtual void Navigate(const Ptr<IQ3XString>& AURI) = 0;
};

}  // namespace q3x
