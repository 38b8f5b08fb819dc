// Where the main window's bounds and state are kept between runs.
#pragma once

#include "Packages/UI/Q3XUIForm.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XGeometry.h"

namespace q3x {

struct IQ3XWindowPositionPersistence : virtual IInterface {
  Q3X_INTERFACE(IQ3XWindowPositionPersistence, IInterface, "{C6D1A83E-5F27-4B9D-8E3C-2A7F9B1D5E46}")
  // The stored bounds and state of the main window; false when none are stored.
  virtual bool Read(TRect& ARect, ui::WindowState& AWindowState) = 0;
  // Stores the current bounds and state of the main window.
  virtual void Write() = 0;
};

}  // namespace q3x
