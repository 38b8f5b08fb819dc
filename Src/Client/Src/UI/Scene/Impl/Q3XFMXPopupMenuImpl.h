// The popup menu and its stage-hosting kind. The background is made on
// first need, once the anchor stands in a stage window, and freed with the
// popup (with the content it holds). Main thread only.
#pragma once

#include "Client/Src/UI/Scene/Q3XFMXPopupMenu.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/Utils/Q3XFinalizable.h"

namespace q3x {

class TQ3XFMXPopupMenu : public TInterfacedObject,
                         public virtual IQ3XFinalizable,
                         public virtual IQ3XFMXPopupMenu {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFinalizable, IQ3XFMXPopupMenu)
  TQ3XFMXPopupMenu(ui::Control* AControl, ui::Control* AControlSite, bool AAutoMargin);
  ~TQ3XFMXPopupMenu() override;

  void Show() override;
  void Hide() override;
  bool IsOpened() override;
  void SetPosition(ui::PointF Value) override;
  void SetAbsPosition(ui::PointF Value) override;
  void SetSize(ui::SizeF Value) override;
  void SetButtonHeight(long double AValue) override { FButtonHeight = AValue; }
  ui::SizeF GetSize() override;
  ui::Control* GetControlSite() override { return FControlSite.get(); }
  void Finalize() override { Hide(); }

  // The background panel; null until the anchor is in a stage window.
  ui::Panel* Background() const { return FBackground.get(); }

 protected:
  // Makes the background once the anchor stands in a stage window; false
  // (and nothing made) before.
  bool CheckBackground();

 private:
  void AutoMargin();
  void BackgroundClick();

  ui::WeakRef<ui::Control> FControl;
  ui::WeakRef<ui::Control> FControlSite;
  ui::WeakRef<ui::Panel> FBackground;
  long double FButtonHeight = 0;
  bool FAutoMargin;
};

class TQ3XFMXPopupMenuStageView : public TQ3XFMXPopupMenu, public virtual IQ3XFMXPopupMenuStageView {
 public:
  Q3X_IMPLEMENTS(TQ3XFMXPopupMenu, IQ3XFMXPopupMenuStageView)
  TQ3XFMXPopupMenuStageView(ui::Control* AControl, ui::Control* AControlSite, bool AAutoMargin);
  ~TQ3XFMXPopupMenuStageView() override;

  Ptr<IQ3XFmxStageView> GetStageView() override { return FStageView; }
  // The inner panel the sub-stage lives in (client-aligned, margins 4).
  ui::Panel* Content() const { return FContent.get(); }

 private:
  ui::WeakRef<ui::Panel> FContent;
  Ptr<IQ3XFmxStageView> FStageView;
};

}  // namespace q3x
