/*
 * Adds to a navigable a margin and a switch that shows or hides its web view.
 */
#pragma once

#include "UI/Q3XNavigable.h"

namespace q3x {

struct IQ3XWebController : virtual IQ3XNavigable {
  Q3X_INTERFACE(IQ3XWebController, IQ3XNavigable, "{7D9B1F3C-E5A2-4B48-A6C4-2F8E1B3D9A75}")
  virtual void SetMargin(double AMargin) = 0;
  virtual void ShowWebView(bool AValue) = 0;
};

}  // namespace q3x
