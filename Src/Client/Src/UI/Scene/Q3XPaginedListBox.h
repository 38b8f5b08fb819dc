// A list box that tells when its vertical bar reached the bottom, after a
// wheel turn or a scroll change, so that a view loads the next page.
#pragma once

#include <functional>

#include "Packages/UI/Q3XUIWidgets.h"

namespace q3x {

class TQ3XPaginedListbox : public ui::ListBox {
 public:
  explicit TQ3XPaginedListbox(ui::Object* AOwner = nullptr);
  ~TQ3XPaginedListbox() override;
  // The bar's maximum less ADelta equals its value plus the visible height
  // less ADelta (exactly).
  bool IsVScrollbarAtBottom(int ADelta) const;
  std::function<void(ui::Object* ASender)> OnVScrollbarAtBottomEvent;

 private:
  void CheckBottom();
  unsigned long FValueHandler = 0, FWheelHandler = 0;
  unsigned FPendingWheelCheck = 0;
};

}  // namespace q3x
