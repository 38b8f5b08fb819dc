#include "Packages/UI/impl/BrivelLayoutGrowerImpl.h"

#include <cmath>
#include <vector>

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

namespace {

constexpr int32_t kPlacementTries = 10000;
constexpr int32_t kCenterPasses = 20;
// Growth steps of one Grow: from scale 1 at 4 a step, room for tiles some
// 40 000 units wide, far beyond any screen.
constexpr int32_t kGrowSteps = 1024;
// Pushes that one PushOut may make. A chain of pushes visits an element at
// most once while every push moves it; a push too small for the float
// precision of a huge area moves nothing, and the chain could then turn
// round for ever. The budget ends such a chain as a failed growth.
constexpr int64_t kPushBudget = 1000000;

bool Outside(const TBrivelElement& e, const TPointF& AArea) {
  return e.Bounds.Top < 0 || e.Bounds.Bottom > AArea.Y || e.Bounds.Left < 0 || e.Bounds.Right > AArea.X;
}

// A pushes B out of its way in ADir.
void Push(const TBrivelElement& A, TBrivelElement& B, TQ3XDirection ADir) {
  switch (ADir) {
    case dUp:
      B.Position.Y += (A.Bounds.Top - B.Bounds.Bottom) - 0.001f;
      break;
    case dDown:
      B.Position.Y += (A.Bounds.Bottom - B.Bounds.Top) + 0.001f;
      break;
    case dLeft:
      B.Position.X += (A.Bounds.Left - B.Bounds.Right) - 0.001f;
      break;
    case dRight:
      B.Position.X += (A.Bounds.Right - B.Bounds.Left) + 0.001f;
      break;
  }
  B.UpdateBounds();
}

// Whether floor(v) is even; a value without a floor (not a number) is odd.
bool FloorIsEven(double v) { return std::fmod(std::floor(v), 2.0) == 0; }

TQ3XDirection OtherDirection(TQ3XDirection d) {
  switch (d) {
    case dLeft:
      return dRight;
    case dRight:
      return dLeft;
    case dUp:
      return dDown;
    case dDown:
      return dUp;
  }
  return d;
}

float ElementArea(const TBrivelElement& e) { return e.Size.X * e.Size.Y; }

}  // namespace

bool RandomizePositions(TBrivelElementArray& AElts, const TPointF& AArea,
                        const TBrivelUniformSource& AUniform) {
  for (size_t i = 0; i < AElts.size(); ++i) {
    TBrivelElement& e = AElts[i];
    bool placed = false;
    for (int32_t t = 0; t < kPlacementTries && !placed; ++t) {
      if (i == 0) {
        e.Position = {0.001f, 0.001f};
      } else {
        const float x = static_cast<float>(AUniform() * AArea.X);
        const float y = static_cast<float>(AUniform() * AArea.Y);
        e.Position = {x, y};
      }
      e.UpdateBounds();
      placed = !IsInvalidPlacement(AElts, static_cast<int32_t>(i), AArea);
      // The first element has one place only: trying it again changes nothing.
      if (i == 0 && !placed) return false;
    }
    if (!placed) return false;
  }
  return true;
}

float NextScale(float AScale, float AStep) {
  const float area = static_cast<float>(64.0 * AScale * AScale);
  const float side = static_cast<float>(std::sqrt(double(area)) + AStep);
  return static_cast<float>(std::sqrt(double(side) * side / 64.0));
}

bool PushOut(TBrivelElementArray& AElts, const TPointF& AArea, int32_t AIndex, TQ3XDirection ADir) {
  Q3X_ASSERT(AIndex >= 0 && static_cast<size_t>(AIndex) < AElts.size());
  if (Outside(AElts[AIndex], AArea)) return false;
  // The chain of pushes, depth first as a recursion over the elements each
  // one overlaps, in index order.
  struct TFrame {
    size_t Index;
    size_t Next;
  };
  std::vector<TFrame> chain{{static_cast<size_t>(AIndex), 0}};
  int64_t pushes = 0;
  while (!chain.empty()) {
    TFrame& f = chain.back();
    size_t j = f.Next;
    while (j < AElts.size() && (j == f.Index || !RectsOverlap(AElts[f.Index].Bounds, AElts[j].Bounds))) ++j;
    if (j >= AElts.size()) {
      chain.pop_back();
      continue;
    }
    f.Next = j + 1;
    if (++pushes > kPushBudget) return false;
    Push(AElts[f.Index], AElts[j], ADir);
    if (Outside(AElts[j], AArea)) return false;
    chain.push_back({j, 0});
  }
  return true;
}

bool TryGrow(TBrivelElementArray& AElts, const TPointF& AArea, int32_t AIndex, TQ3XDirection ADir,
             float AScale) {
  AElts[AIndex].Scale(ADir, AScale);
  return PushOut(AElts, AArea, AIndex, ADir);
}

float Grow(TBrivelElementArray& AElts, const TPointF& AArea, int32_t AFrom, int32_t ATo, float AStartScale,
           float AMaxArea) {
  const int32_t n = static_cast<int32_t>(AElts.size());
  if (AFrom == -1) AFrom = 0;
  if (ATo == -1) ATo = n - 1;
  if (n == 0 || AFrom < 0 || ATo >= n || AFrom > ATo) return 0;
  static constexpr float kSteps[] = {0.4f, 2.0f, 8.0f, 32.0f};
  int32_t k = 3;
  float scale = AStartScale < 0 ? 1.0f : AStartScale;
  TBrivelElementArray best = AElts, prev = AElts;
  float bestScale = scale;
  for (int32_t steps = 0;; ++steps) {
    const float previous = scale;
    scale = NextScale(scale, kSteps[k]);
    // A step that does not raise the scale (too small for the float
    // precision of a huge area) grows nothing and would repeat for ever; it
    // counts as failed, and so does every step past the budget.
    bool allGrew = scale > previous && steps < kGrowSteps;
    for (int32_t i = AFrom; i <= ATo && allGrew; ++i) {
      TBrivelElement& e = AElts[i];
      TQ3XDirection dir = FloorIsEven(double(e.Position.X) * e.Position.Y) ? dRight : dLeft;
      bool ok = TryGrow(AElts, AArea, i, dir, scale);
      if (AMaxArea > 0 && ElementArea(AElts[i]) > AMaxArea) {
        allGrew = false;
        break;
      }
      if (!ok) {
        dir = OtherDirection(dir);
        AElts = prev;
        ok = TryGrow(AElts, AArea, i, dir, scale);
      }
      if (ok) {
        prev = AElts;
        dir = FloorIsEven(double(AElts[i].Position.X) * AElts[i].Size.Y) ? dUp : dDown;
        ok = TryGrow(AElts, AArea, i, dir, scale);
        if (!ok) {
          dir = OtherDirection(dir);
          AElts = prev;
          ok = TryGrow(AElts, AArea, i, dir, scale);
        }
      }
      if (!ok) {
        allGrew = false;
        break;
      }
      prev = AElts;
    }
    if (allGrew) {
      best = AElts;
      bestScale = scale;
    } else {
      AElts = best;
      prev = best;
      scale = bestScale;
      if (--k < 0) break;
    }
  }
  return bestScale;
}

void GrowByImportanceGroups(TBrivelElementArray& AElts, const TPointF& AArea, float AStartScale) {
  const int32_t n = static_cast<int32_t>(AElts.size());
  if (n == 0) return;
  int32_t first = 0;
  float firstArea = ElementArea(AElts[0]);
  float maxArea = -1;
  for (int32_t k = 1; k < n; ++k) {
    const float a = ElementArea(AElts[k]);
    if (std::fabs(double(a) - firstArea) > 1) {
      Grow(AElts, AArea, first, k - 1, AStartScale, maxArea);
      maxArea = firstArea;
      first = k;
      firstArea = a;
    }
  }
  Grow(AElts, AArea, first, n - 1, AStartScale, maxArea);
}

namespace {

// One centring pass family along one axis: each element moves to the
// middle of the free space on its two sides.
void CenterAlong(TBrivelElementArray& AElts, const TPointF& AArea, bool AHorizontally) {
  const TQ3XDirection before = AHorizontally ? dLeft : dUp, after = AHorizontally ? dRight : dDown;
  for (int32_t pass = 0; pass < kCenterPasses; ++pass) {
    bool moved = false;
    for (size_t j = 0; j < AElts.size(); ++j) {
      TBrivelElement& e = AElts[j];
      float lo = AHorizontally ? e.Bounds.Left : e.Bounds.Top;
      float hi = AHorizontally ? AArea.X - e.Bounds.Right : AArea.Y - e.Bounds.Bottom;
      for (size_t k = 0; k < AElts.size(); ++k) {
        if (k == j) continue;
        lo = std::min(lo, e.GapTo(AElts[k], before));
        hi = std::min(hi, e.GapTo(AElts[k], after));
      }
      const float shift = static_cast<float>((double(hi) + lo) / 2 - lo);
      if (std::fabs(shift) >= 0.2f) {
        (AHorizontally ? e.Position.X : e.Position.Y) += shift;
        e.UpdateBounds();
        moved = true;
      }
    }
    if (!moved) break;
  }
}

}  // namespace

void Center(TBrivelElementArray& AElts, const TPointF& AArea) {
  if (AElts.empty()) return;
  CenterAlong(AElts, AArea, true);
  CenterAlong(AElts, AArea, false);
  CenterAlong(AElts, AArea, true);
  CenterAlong(AElts, AArea, false);
}

}  // namespace q3x
