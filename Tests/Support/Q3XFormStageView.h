// A stage view over a form of the view layer: the form's root takes the
// scenes' containers.
#pragma once

#include <string>

#include "Packages/UI/Q3XUIForm.h"
#include "UI/Q3XFmxStageView.h"

namespace q3x::test {

// Passes stage calls straight to the form, which it does not own: the form must outlive this view.
class TFormStageView : public TInterfacedObject, public IQ3XFmxStageView {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFmxStageView)
  explicit TFormStageView(ui::Form& AForm) : FForm(AForm) {}
  float GetWidth() override { return FForm.root().width(); }
  float GetHeight() override { return FForm.root().height(); }
  void Show() override { FForm.show(); }
  void Hide() override { FForm.hide(); }
  void Enable() override {}
  void Disable() override {}
  void Close() override { FForm.close(); }
  void SetCaption(const std::string& ACaption) override { FForm.setCaption(ACaption); }
  void SetPosition(float X, float Y) override {
    // Moves the form and keeps its size. The casts drop the fraction, so 10.7 becomes 10 and -10.7
    // becomes -10.
    FForm.setBounds(int(X), int(Y), FForm.width(), FForm.height());
  }
  // Jumps to the end position at once, so a test need not wait for an animation.
  void AnimatePosition(float X, float Y) override { SetPosition(X, Y); }
  // The handler is dropped, so closing the form calls nothing through this view.
  void SetOnClose(TNotifyEvent) override {}
  ui::Control* GetFmxRoot() override { return &FForm.root(); }

 private:
  ui::Form& FForm;
};

}  // namespace q3x::test
