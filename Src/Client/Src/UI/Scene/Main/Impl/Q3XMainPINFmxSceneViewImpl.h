// The view of "mainPINScene": a bare frame whose background panel holds the
// sub-stage of the meeting, and a settings button that stays hidden in PIN
// mode. Main thread only.
#pragma once

#include "Client/Src/UI/Scene/Main/Q3XMainPINSceneController.h"
#include "Client/Src/UI/Scene/Main/Q3XMainPINSceneView.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XFmxStageView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

class TQ3XMainPINFmxSceneView : public TInterfacedFrame,
                                public IQ3XMainPINSceneView,
                                public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TInterfacedFrame, IQ3XMainPINSceneView, IQ3XSceneView, IQ3XFmxSceneView)
  // Asserts the program's language dispatcher ("gld").
  TQ3XMainPINFmxSceneView();
  ~TQ3XMainPINFmxSceneView() override;

  // Held weakly; asserted ("mc").
  void SetController(const Ptr<IQ3XMainPINSceneController>& AMainPINSceneController);
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  Ptr<IQ3XFmxStageView> GetFMXSubStageView() override { return FFMXSubStageView; }

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene = nullptr;
  ui::Panel* Background = nullptr;
  ui::Layout* SceneLayout = nullptr;
  ui::StyledButton* ButtonSettingPinCodeMode = nullptr;

 private:
  void BuildForm();
  // Keeps the settings button in the top right corner.
  void BackgroundResize();
  void ButtonSettingPinCodeModeClick();

  Ptr<IQ3XWeakRef> FMainPINSceneController;
  Ptr<IQ3XFmxStageView> FFMXSubStageView;
};

}  // namespace q3x
