#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"

#include <algorithm>

#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "UI/Q3XFmxSceneView.h"

namespace q3x {

namespace {

void AnimatorCheckIncoming(const Ptr<IQ3XSceneToshow>& AIn) {
  Q3X_ASSERT(AIn != nullptr, "na");
  Q3X_ASSERT(Supports<IQ3XFmxSceneView>(AIn->GetScene()->GetSceneView()), "sup");
}

// A float animation of the container's "Position.X", owned by and parented
// to the container, easing out sinusoidally over the stage's slide time.
ui::FloatAnimation* AnimatorSlideOf(ui::Layout* AContainer, float AStageWidth, double AFrom, double ATo) {
  auto* a = new ui::FloatAnimation(AContainer);
  a->setParent(AContainer);
  a->setPropertyName("Position.X");
  a->setAnimationType(ui::AnimationType::Out);
  a->setAutoReverse(false);
  a->setLoop(false);
  a->setDelay(0);
  a->setInterpolation(ui::Interpolation::Sinusoidal);
  a->setDuration(TransitionDuration(AStageWidth));
  a->setStartValue(AFrom);
  a->setStopValue(ATo);
  return a;
}

}  // namespace

double TransitionDuration(float AStageWidth) {
  return std::clamp(static_cast<double>(AStageWidth) * 0.0005, 0.15, 0.6);
}

// ---------------------------------------------------------------- immediate

TQ3XFmxSceneNoneTransitionAnimator::TQ3XFmxSceneNoneTransitionAnimator(
    const Ptr<IQ3XFmxStageView>& AStageView) {
  Q3X_ASSERT(AStageView != nullptr, "sv");
  FStageView = AStageView;
}

void TQ3XFmxSceneNoneTransitionAnimator::MakeTransitionAnimation(const Ptr<IQ3XSceneToshow>& ASceneToShowIn,
                                                                 const Ptr<IQ3XSceneToshow>& ASceneToShowOut,
                                                                 TNotifyEvent AEndAnimationProc) {
  AnimatorCheckIncoming(ASceneToShowIn);
  if (ASceneToShowOut) HideSceneOut(ASceneToShowOut);
  ShowSceneIn(ASceneToShowIn);
  if (AEndAnimationProc) AEndAnimationProc(nullptr);
}

void TQ3XFmxSceneNoneTransitionAnimator::HideSceneOut(const Ptr<IQ3XSceneToshow>& AOut) {
  AOut->GetSceneContainer()->setEnabled(false);
  AOut->SetShowingState(ssGoingOut);
}

void TQ3XFmxSceneNoneTransitionAnimator::ShowSceneIn(const Ptr<IQ3XSceneToshow>& AIn) {
  AIn->SetShowingState(ssGoingIn);
  ui::Layout* container = AIn->GetSceneContainer();
  container->reparent(FStageView->GetFmxRoot());
  container->setClipChildren(true);
  container->setEnabled(true);
  container->setSize({FStageView->GetWidth(), FStageView->GetHeight()});
  container->setPosition({0, 0});
}

// ------------------------------------------------------------------ sliding

TQ3XFmxSceneTransitionAnimator::TQ3XFmxSceneTransitionAnimator(const Ptr<IQ3XFmxStageView>& AStageView) {
  Q3X_ASSERT(AStageView != nullptr, "sv");
  FStageView = AStageView;
}

void TQ3XFmxSceneTransitionAnimator::MakeTransitionAnimation(const Ptr<IQ3XSceneToshow>& ASceneToShowIn,
                                                             const Ptr<IQ3XSceneToshow>& ASceneToShowOut,
                                                             TNotifyEvent AEndAnimationProc) {
  AnimatorCheckIncoming(ASceneToShowIn);
  if (ASceneToShowOut) AnimateSceneOut(ASceneToShowOut, ASceneToShowIn->GetShowEffect());
  AnimateSceneIn(ASceneToShowIn, std::move(AEndAnimationProc));
}

void TQ3XFmxSceneTransitionAnimator::AnimateSceneOut(const Ptr<IQ3XSceneToshow>& AOut,
                                                     TQ3XShowEffect AInEffect) {
  const float width = FStageView->GetWidth();
  ui::Layout* container = AOut->GetSceneContainer();
  if (AInEffect == seSilentIncoming) {
    container->setX(-width);
    AOut->SetShowingState(ssShowTerminated);
    return;
  }
  container->setEnabled(false);
  ui::FloatAnimation* slide =
      AnimatorSlideOf(container, width, 0, AInEffect == seIncoming ? -width / 2 : width / 2);
  AOut->SetShowingState(ssGoingOut);
  slide->start();
}

void TQ3XFmxSceneTransitionAnimator::AnimateSceneIn(const Ptr<IQ3XSceneToshow>& AIn,
                                                    TNotifyEvent AEndAnimationProc) {
  ui::Control* root = FStageView->GetFmxRoot();
  const float width = FStageView->GetWidth(), height = FStageView->GetHeight();
  ui::Layout* container = AIn->GetSceneContainer();
  container->reparent(root);
  const TQ3XShowEffect effect = AIn->GetShowEffect();
  if (effect == seSilentIncoming) {
    AIn->SetShowingState(ssGoingIn);
    container->setX(0);
    container->setSize({width, height});
    container->setY(0);
    if (AEndAnimationProc) AEndAnimationProc(nullptr);
    return;
  }
  root->setClipChildren(true);
  AIn->SetShowingState(ssGoingIn);
  container->setClipChildren(true);
  const float from = effect == seIncoming ? width : -width;
  ui::FloatAnimation* slide = AnimatorSlideOf(container, width, from, 0);
  slide->onFinish = [proc = std::move(AEndAnimationProc)](ui::Animation*) {
    // A copy: what the end procedure does may free this animation.
    TNotifyEvent end = proc;
    if (end) end(nullptr);
  };
  container->setSize({width, height});
  container->setY(0);
  container->setX(from);
  slide->start();
}

}  // namespace q3x
