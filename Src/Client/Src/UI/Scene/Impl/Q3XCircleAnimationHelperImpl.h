// Three circles centred on a surface; every 500 ms the first one at rest
// (fully faded) starts again at 50 x 50 and grows to 300 x 300 while it
// fades out over 2 s, so the circles follow each other one tick apart.
#pragma once

#include <memory>
#include <vector>

#include "Client/Src/UI/Scene/Q3XCircleAnimationHelper.h"
#include "Packages/UI/Q3XUIObject.h"
#include "Packages/Utils/Q3XUITimer.h"

namespace q3x {

inline constexpr int kCircleAnimationCount = 3;
inline constexpr uint32_t kCircleAnimationTickMs = 500;
inline constexpr float kCircleStartSize = 50;
inline constexpr float kCircleEndSize = 300;
inline constexpr float kCircleGrowSeconds = 2;

class TQ3XCircleAnimationHelperImpl : public TInterfacedObject, public IQ3XCircleAnimationHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCircleAnimationHelper)
  TQ3XCircleAnimationHelperImpl();
  // Stops the ticks and frees the circles still alive.
  ~TQ3XCircleAnimationHelperImpl() override;
  void StartAnimation(ui::Control* ASurfaceToDraw, ui::AlphaColor ACircleColor) override;

  // One tick: restarts the first circle at rest.
  void DoOnAnminationTimer();
  // The circles still alive, in creation order.
  std::vector<ui::Control*> Circles() const;

 private:
  ui::Control* NewCircle();

  // The circles are the surface's children too: a surface destroyed first
  // takes them with it.
  std::vector<ui::WeakRef<ui::Control>> FCircleList;
  ui::WeakRef<ui::Control> FWhereToDrawAnimation;
  ui::AlphaColor FCircleColor = 0;
  std::unique_ptr<TQ3XUITimer> FAnimationTimer;
};

}  // namespace q3x
