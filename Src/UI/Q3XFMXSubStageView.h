// A stage view over a control that already exists inside another view:
// scenes pushed on its stage appear inside that control. It has no window
// of its own, so showing, moving and closing are the host view's business.
#pragma once

#include <string>

#include "Packages/UI/Q3XUIControl.h"
#include "UI/Q3XStageView.h"

namespace q3x {

class TQ3XFMXSubStageView : public TInterfacedObject, public IQ3XFmxStageView {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFmxStageView)
  // AFmxRoot (not owned) must not be nil (assertion); it moves to (0, 0)
  // within its parent.
  explicit TQ3XFMXSubStageView(ui::Control* AFmxRoot);

  ui::Control* GetFmxRoot() override { return FFmxRoot; }
  float GetWidth() override { return FFmxRoot->width(); }
  float GetHeight() override { return FFmxRoot->height(); }
  void Show() override {}
  void Hide() override {}
  void Enable() override {}
  void Disable() override {}
  void Close() override {}
  void SetCaption(const std::string&) override {}
  void SetPosition(float, float) override {}
  void AnimatePosition(float, float) override {}
  void SetOnClose(TNotifyEvent) override {}

 private:
  ui::Control* FFmxRoot;
};

}  // namespace q3x
