/*
 * Draws a repeating ripple of fading circles on a surface. StartAnimation creates them fully
 * transparent and enables the timer, and each tick then sets at most one resting circle growing.
 * Opacity 0 is the only mark of a circle at rest, so creation, restart and the end of the fade all
 * depend on it. The list holds weak references because the surface can be destroyed first and take
 * the circles along.
 */
#include "Client/Src/UI/Scene/Impl/Q3XCircleAnimationHelperImpl.h"

#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "UI/Q3XFMXUtils.h"

namespace q3x {

TQ3XCircleAnimationHelperImpl::TQ3XCircleAnimationHelperImpl()
    : FAnimationTimer(std::make_unique<TQ3XUITimer>()) {
  FAnimationTimer->SetEnabled(false);
  FAnimationTimer->SetInterval(kCircleAnimationTickMs);
  FAnimationTimer->SetOnTimer([this](TObject*) { DoOnAnminationTimer(); });
}

TQ3XCircleAnimationHelperImpl::~TQ3XCircleAnimationHelperImpl() {
  // The timer goes first so that no tick can walk the list while circles are being deleted.
  FAnimationTimer->SetEnabled(false);
  FAnimationTimer.reset();
  // A circle already gone with its surface yields null here, and deleting null does nothing.
  for (const ui::WeakRef<ui::Control>& circle : FCircleList) delete circle.get();
  FCircleList.clear();
}

// The colour and surface must be stored before NewCircle, which reads both. Each call adds another
// set of circles to the list.
void TQ3XCircleAnimationHelperImpl::StartAnimation(ui::Control* ASurfaceToDraw, ui::AlphaColor ACircleColor) {
  FCircleColor = ACircleColor;
  FWhereToDrawAnimation = ASurfaceToDraw;
  for (int i = 0; i < kCircleAnimationCount; ++i) FCircleList.emplace_back(NewCircle());
  FAnimationTimer->SetEnabled(true);
}

ui::Control* TQ3XCircleAnimationHelperImpl::NewCircle() {
  ui::Control* surface = FWhereToDrawAnimation.get();
  Q3X_ASSERT(surface != nullptr, "s");
  // The transparent layout is what gets sized, faded and listed; the circle inside just fills it
  // and follows.
  auto* layout = new ui::Layout(nullptr);
  layout->setParent(surface);
  layout->setSize({kCircleStartSize, kCircleStartSize});
  layout->setVisible(true);
  layout->setAlign(ui::Align::Center);
  layout->setOpacity(0);
  auto* circle = new ui::Circle(layout);
  circle->setParent(layout);
  circle->setAlign(ui::Align::Client);
  circle->setStrokeColor(FCircleColor);
  circle->setFilled(false);
  circle->setStrokeThickness(1.5f);
  return layout;
}

void TQ3XCircleAnimationHelperImpl::DoOnAnminationTimer() {
  for (const ui::WeakRef<ui::Control>& ref : FCircleList) {
    ui::Control* circle = ref.get();
    // A circle still fading is skipped, as is one whose surface is gone.
    if (!circle || circle->opacity() != 0) continue;
    circle->setVisible(false);
    circle->setSize({kCircleStartSize, kCircleStartSize});
    // Marks the circle as busy, so the next tick passes on to another one.
    circle->setOpacity(1);
    circle->setVisible(true);
    using ui::AnimationType, ui::Interpolation;
    Q3XAnimateFloat(circle, "Height", kCircleEndSize, kCircleGrowSeconds, AnimationType::In,
                    Interpolation::Linear, false);
    Q3XAnimateFloat(circle, "width", kCircleEndSize, kCircleGrowSeconds, AnimationType::In,
                    Interpolation::Linear, false);
    Q3XAnimateFloat(circle, "Opacity", 0, kCircleGrowSeconds, AnimationType::In, Interpolation::Linear,
                    false);
    // Stopping after one restart keeps the circles staggered; otherwise all three would start
    // together on the first tick.
    return;
  }
}

std::vector<ui::Control*> TQ3XCircleAnimationHelperImpl::Circles() const {
  std::vector<ui::Control*> circles;
  for (const ui::WeakRef<ui::Control>& ref : FCircleList)
    if (ui::Control* c = ref.get()) circles.push_back(c);
  return circles;
}

}  // namespace q3x
