// The main form manager over the view layer's main form. Geometry is in the
// toolkit's logical pixels, so the side panel is not scaled: the window
// system scales logical pixels itself. Main thread only.
#pragma once

#include "Client/Src/Q3XFullScreenManager.h"
#include "Client/Src/Q3XMainFormManager.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/Utils/Q3XGeometry.h"

namespace q3x {

class TQ3XMainFormManager : public TInterfacedObject,
                            public IQ3XFullScreenListener,
                            public IQ3XMainFormManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFullScreenListener, IQ3XMainFormManager)
  TQ3XMainFormManager() = default;

  // -- full-screen listener
  // Shows the form and enters full screen, then places it on the rectangle
  // unless its width or height is not positive.
  void EnterFullScreenMode(int32_t APosX, int32_t APosY, int32_t AWidth, int32_t AHeight) override;
  void EnterFullScreenMode() override;
  void QuitFullScreenMode() override;

  // -- main form manager
  void Minimize(bool AEnable) override;
  // Entering saves the windowed rectangle (only when coming from windowed,
  // so a second call keeps it); leaving restores it.
  void Fullscreen(bool AEnable) override;
  bool FullScreenEnabled() override { return FFullscreenActivated; }
  void Hide(bool AEnable) override;
  void Reduce(TQ3XMainFormReduceState AState) override;
  TQ3XMainFormReduceState GetReduceState() override { return FReduceState; }
  void StayOnTop(bool AEnable) override;
  void ToggleMinimize() override;
  void ToggleHide() override;

 private:
  TRect FFormBoundsBeforeFullScreen;
  TRect FFormBoundsBeforeReduce;
  ui::FormBorderStyle FFormBorderStyleBeforeReduce = ui::FormBorderStyle::None;
  TQ3XMainFormReduceState FReduceState = TQ3XMainFormReduceState::rsNone;
  bool FFullscreenActivated = false;
};

}  // namespace q3x
