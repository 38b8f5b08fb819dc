// The two animators over a stage view of the view layer: one swaps scenes
// at once, one slides them horizontally.
#pragma once

#include "UI/Q3XSceneTransitioner.h"
#include "UI/Q3XStageView.h"

namespace q3x {

// The slide's length for a stage AStageWidth pixels wide: 0.5 ms per pixel,
// within 0.15 to 0.6 seconds.
double TransitionDuration(float AStageWidth);

class TQ3XFmxSceneNoneTransitionAnimator : public TInterfacedObject, public IQ3XSceneTransitionAnimator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneTransitionAnimator)
  // Assertion "sv" without a stage view.
  explicit TQ3XFmxSceneNoneTransitionAnimator(const Ptr<IQ3XFmxStageView>& AStageView);
  // The whole transition completes before it returns.
  void MakeTransitionAnimation(const Ptr<IQ3XSceneToshow>& ASceneToShowIn,
                               const Ptr<IQ3XSceneToshow>& ASceneToShowOut,
                               TNotifyEvent AEndAnimationProc) override;

 private:
  void HideSceneOut(const Ptr<IQ3XSceneToshow>& AOut);
  void ShowSceneIn(const Ptr<IQ3XSceneToshow>& AIn);
  Ptr<IQ3XFmxStageView> FStageView;
};

class TQ3XFmxSceneTransitionAnimator : public TInterfacedObject, public IQ3XSceneTransitionAnimator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneTransitionAnimator)
  // Assertion "sv" without a stage view.
  explicit TQ3XFmxSceneTransitionAnimator(const Ptr<IQ3XFmxStageView>& AStageView);
  void MakeTransitionAnimation(const Ptr<IQ3XSceneToshow>& ASceneToShowIn,
                               const Ptr<IQ3XSceneToshow>& ASceneToShowOut,
                               TNotifyEvent AEndAnimationProc) override;

 private:
  void AnimateSceneOut(const Ptr<IQ3XSceneToshow>& AOut, TQ3XShowEffect AInEffect);
  void AnimateSceneIn(const Ptr<IQ3XSceneToshow>& AIn, TNotifyEvent AEndAnimationProc);
  Ptr<IQ3XFmxStageView> FStageView;
};

}  // namespace q3x
