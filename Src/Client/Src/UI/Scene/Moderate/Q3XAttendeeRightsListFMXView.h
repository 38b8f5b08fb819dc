// A list view of the attendee rights list: one row per attendee with the
// name, the talk, watch and share switches and a moderator's menu button;
// a title with the number of rows and a column header whose titles give or
// take a right from everybody shown. The host places the list box and the
// two headers.
#pragma once

#include "Packages/UI/Q3XUITypes.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

namespace ui {
class Object;
}

struct IQ3XAttendeeRightsListFMXView : virtual IInterface {
  Q3X_INTERFACE(IQ3XAttendeeRightsListFMXView, IInterface, "{C2B84E17-5A3F-4D90-8E61-7F0A2D9B4C35}")
  virtual void SetParent(ui::Object* AParent, ui::Align AAlign) = 0;
  virtual void SetDisplayHeaderParent(ui::Object* AParent, ui::Align AAlign) = 0;
  virtual void SetEditHeaderParent(ui::Object* AParent, ui::Align AAlign) = 0;
  // Rewrites the title with the row count and the talk column's icon.
  virtual void UpdateHeaders() = 0;
  // The rows shown (after the filter).
  virtual int GetCount() = 0;
  virtual void EnableScrolling(bool AValue) = 0;
};

}  // namespace q3x
