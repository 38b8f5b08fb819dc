// The waiting-call tile's view: a dark tile with a spinning indicator and
// "Calling <name>" on a shaded strip at its foot. It plays its sound file
// once when it is made (silently skipped, with a debug line, when the file
// is missing) and stops the sound when it is finalized.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/WaitingCall/Q3XWaitingCallController.h"
#include "Client/Src/UI/Scene/WaitingCall/Q3XWaitingCallView.h"
#include "Packages/PlatformTools/Q3XSimpleWavePlayer.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

class TQ3XWaitingCallFmxSceneView : public TFinalizableInterfacedFrame,
                                    public IQ3XWaitingCallView,
                                    public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XWaitingCallView, IQ3XSceneView, IQ3XFmxSceneView)
  Q3X_CLASS_NAME(TQ3XWaitingCallFmxSceneView)
  // Asserts the translation dispatcher ("gld") and the player ("w").
  TQ3XWaitingCallFmxSceneView(const Ptr<IQ3XSimpleWavePlayer>& AWavePlayer,
                              const std::string& ASoundFileName);
  ~TQ3XWaitingCallFmxSceneView() override;

  // Kept weakly.
  void SetController(const Ptr<IQ3XWaitingCallController>& AWaitingCallController);
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void SetNickName(const std::string& ANickname) override;
  // Stops the sound.
  void Finalize() override;

  ui::Rectangle* FMXScene;
  ui::Label* MessageLabel;
  ui::Panel* Background;
  ui::Layout* TopPanel;
  ui::AniIndicator* WaitingAni;
  ui::Layout* BottomPanel;
  ui::Rectangle* NicknameBackground;

 private:
  void BuildForm();
  void BottomPanelResize();

  Ptr<IQ3XWeakRef> FWaitingCallController;
  Ptr<IQ3XSimpleWavePlayer> FWavePlayer;
};

}  // namespace q3x
