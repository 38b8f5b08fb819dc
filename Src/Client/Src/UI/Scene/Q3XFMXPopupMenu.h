// The popup menu: a piece of a scene's view floating above the whole stage
// window, anchored near a control of the scene. While it is open a
// background (styled "background_popup_panelstyle") covers the window's
// scene area; a click on it closes the popup and runs the anchor's click
// handler. The stage-hosting kind shows whole scenes inside the popup
// through a sub-stage view. Main thread only.
#pragma once

#include "Packages/UI/Q3XUITypes.h"
#include "Packages/Utils/Q3XBase.h"
#include "UI/Q3XFmxStageView.h"

namespace q3x {

namespace ui {
class Control;
}

struct IQ3XFMXPopupMenu : virtual IInterface {
  Q3X_INTERFACE(IQ3XFMXPopupMenu, IInterface, "{0FAA5056-EF96-4710-B5FE-67431BCE65AC}")
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // False while the anchor is not in a stage window.
  virtual bool IsOpened() = 0;
  // Places the content's top-left corner at Value, in the anchor's coordinates.
  virtual void SetPosition(ui::PointF Value) = 0;
  // The same in absolute (window) coordinates.
  virtual void SetAbsPosition(ui::PointF Value) = 0;
  virtual void SetSize(ui::SizeF Value) = 0;
  // The anchor button's height, used when the popup flips above it.
  virtual void SetButtonHeight(long double AValue) = 0;
  virtual ui::SizeF GetSize() = 0;
  // The anchor; null once it is destroyed.
  virtual ui::Control* GetControlSite() = 0;
};

struct IQ3XFMXPopupMenuStageView : virtual IQ3XFMXPopupMenu {
  Q3X_INTERFACE(IQ3XFMXPopupMenuStageView, IQ3XFMXPopupMenu, "{0D773BCD-928F-4384-B8A7-BA6CFF10BCC7}")
  // The sub-stage view inside the popup, for a stage controller of the owner.
  virtual Ptr<IQ3XFmxStageView> GetStageView() = 0;
};

// AControl: the content (not owned until the background takes it);
// AControlSite: the anchor; AAutoMargin: flip above the anchor when the
// content would run out of the background.
Ptr<IQ3XFMXPopupMenu> CreateFMXPopupMenu(ui::Control* AControl, ui::Control* AControlSite, bool AAutoMargin);
Ptr<IQ3XFMXPopupMenuStageView> CreateFMXPopupMenuStageView(ui::Control* AControl, ui::Control* AControlSite,
                                                           bool AAutoMargin);

}  // namespace q3x
