// The waiting room as a list: a row per waiting person with the name and
// the buttons accept and deny, and a small popup to accept or deny
// everybody, opened from a button of the owner's. Shown by the meeting
// details and the in-meeting moderation panel.
#pragma once

#include "Packages/UI/Q3XUITypes.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

namespace ui {
class Object;
}

struct IQ3XMeetingWaitingListFMXView : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingWaitingListFMXView, IInterface, "{E4A81F2C-5B37-4D69-9C0E-73B2D6F5A81E}")
  // The list box goes under AValue with that alignment.
  virtual void SetParent(ui::Object* AValue, ui::Align AAlign) = 0;
  virtual void SetPopupStyles(const std::string& APopupStyle, const std::string& APopupItemStyle) = 0;
  // The number of rows.
  virtual int GetCount() = 0;
  virtual void EnableScrolling(bool AValue) = 0;
  // Opens the accept-all / deny-all popup under ASender (a control).
  virtual void PopupAll(ui::Object* ASender) = 0;
};

}  // namespace q3x
