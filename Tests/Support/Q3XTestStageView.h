// Stage views that do nothing (tests derive from them and override what
// they watch), and a transitioner that shows each scene at once.
#pragma once

#include <string>

#include "UI/Q3XSceneController.h"
#include "UI/Q3XSceneTransitioner.h"
#include "UI/Q3XStageView.h"
#include "UI/Q3XWindowedFmxStageView.h"

namespace q3x::test {

class TTestStageView : public TInterfacedObject, public virtual IQ3XStageView {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStageView)
  float GetWidth() override { return 0; }
  float GetHeight() override { return 0; }
  void Show() override {}
  void Hide() override {}
  void Enable() override {}
  void Disable() override {}
  void Close() override {}
  void SetCaption(const std::string&) override {}
  void SetPosition(float, float) override {}
  void AnimatePosition(float, float) override {}
  void SetOnClose(TNotifyEvent) override {}
};

class TTestWindowedStageView : public TTestStageView, public IQ3XWindowedFmxStageView {
 public:
  Q3X_IMPLEMENTS(TTestStageView, IQ3XWindowedFmxStageView)
  ui::Control* GetFmxRoot() override { return nullptr; }
  void SetStageController(const Ptr<IQ3XStageController>&) override {}
  void AskAsyncClose() override {}
  void StayOnTop(bool) override {}
};

// Shows at once: the scene shown before is deactivated, the new one
// activated.
class TAtOnceTransitioner : public TInterfacedObject, public IQ3XSceneTransitioner {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneTransitioner)
  void MakeTransition(const Ptr<IQ3XSceneController>& AScene, TQ3XShowEffect) override {
    if (FShown && !SameObject(FShown, AScene)) FShown->Deactivate();
    if (AScene) AScene->Activate();
    FShown = AScene;
  }
  void CancelAllTransitions() override {}

 private:
  Ptr<IQ3XSceneController> FShown;
};

}  // namespace q3x::test
