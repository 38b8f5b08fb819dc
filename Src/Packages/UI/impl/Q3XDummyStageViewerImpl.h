// The stage view that shows nothing: the stage of the scenes that run
// without a window. Its area is a panel that is never shown.
#pragma once

#include <memory>

#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XWindowedFmxStageView.h"

namespace q3x {

namespace ui {
class Panel;
}

class TQ3XDummyStageViewer : public TInterfacedObject, public IQ3XWindowedFmxStageView {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWindowedFmxStageView)
  TQ3XDummyStageViewer();
  ~TQ3XDummyStageViewer() override;

  // 128 by 128.
  float GetWidth() override { return 128.0f; }
  float GetHeight() override { return 128.0f; }
  void Show() override {}
  // Tells the stage controller, while it lives.
  void Hide() override;
  void Enable() override {}
  void Disable() override {}
  void Close() override {}
  void SetCaption(const std::string&) override {}
  void SetPosition(float, float) override {}
  void AnimatePosition(float, float) override {}
  void SetOnClose(TNotifyEvent) override {}
  ui::Control* GetFmxRoot() override;
  // Held weakly; assertion "na" when no weak reference can be had.
  void SetStageController(const Ptr<IQ3XStageController>& AStageController) override;
  void AskAsyncClose() override {}
  void StayOnTop(bool) override {}

 private:
  std::unique_ptr<ui::Panel> FMXSceneContainer;
  Ptr<IQ3XWeakRef> FStageController;
};

}  // namespace q3x
