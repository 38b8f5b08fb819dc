/*
 * Builds the working array from the caller's elements and supplies the measurements and tile
 * changes the search is made of. ElementArrayInit fixes each tile's size at scale 1 and the order
 * that the index-based functions depend on. Later steps change Position and Size and must refresh
 * Bounds, because the gap and overlap tests read Bounds alone. The measures at the end judge a
 * whole arrangement by covered area and by order.
 */
#include "Packages/UI/impl/BrivelLayoutUtils.h"

#include <cmath>

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

void TBrivelElement::UpdateBounds() {
  Bounds = {Position.X, Position.Y, Position.X + Size.X, Position.Y + Size.Y};
}

void TBrivelElement::ApplyAspectRatio(float ARatio, float AAddH) {
  // Without a strip, or with one as tall as the tile, the tile keeps its shape.
  if (AAddH <= 0 || AAddH >= Size.Y) return;
  // Only the excessive side shrinks, and the top left corner stays. With ratio 16:9 and a strip of
  // 10, a 160x110 tile could be 177.8 wide, so its height drops to 10 + 90 = 100.
  const float w = ARatio * (Size.Y - AAddH);
  if (w == Size.X) return;
  if (Size.X > w)
    Size.X = w;
  else
    Size.Y = AAddH + Size.X / ARatio;
  UpdateBounds();
}

void TBrivelElement::Scale(TQ3XDirection ADir, float AFactor) {
  switch (ADir) {
    case dRight:
    case dLeft: {
      const float old = Size.X;
      Size.X = InitialSize.X * AFactor;
      // Moves the left edge by the change in width so that the right edge stays: growing from 16
      // to 20 shifts X by -4.
      if (ADir == dLeft) Position.X += old - Size.X;
      break;
    }
    case dDown:
    case dUp: {
      const float old = Size.Y;
      float h = InitialSize.Y * AFactor;
      // The strip is added only once the scaled height exceeds twice the strip. With a strip of
      // 10, a height of 30 becomes 40 while 20 stays 20.
      if (h > 2 * AdditionalHeight) h = h + AdditionalHeight;
      Size.Y = h;
      if (ADir == dUp) Position.Y += old - Size.Y;
      break;
    }
  }
  UpdateBounds();
}

float TBrivelElement::GapTo(const TBrivelElement& AOther, TQ3XDirection ADir) const {
  const TRectF& a = Bounds;
  const TRectF& b = AOther.Bounds;
  switch (ADir) {
    case dUp:
    case dDown:
      // A tile whose sideways overlap is less than 0.001 is not in the way, so neighbours that
      // merely share an edge do not block each other.
      if (b.Left + 0.001f > a.Right || a.Left > b.Right - 0.001f) return kBrivelMaxGap;
      // The gap is negative when the two already overlap: a top at 10 and a bottom at 12 give -2.
      if (ADir == dUp && a.Top > b.Top) return a.Top - b.Bottom;
      if (ADir == dDown && b.Bottom > a.Bottom) return b.Top - a.Bottom;
      return kBrivelMaxGap;
    case dLeft:
    case dRight:
      if (b.Top + 0.001f > a.Bottom || a.Top > b.Bottom - 0.001f) return kBrivelMaxGap;
      if (ADir == dLeft && a.Left > b.Left) return a.Left - b.Right;
      if (ADir == dRight && b.Right > a.Right) return b.Left - a.Right;
      return kBrivelMaxGap;
  }
  return kBrivelMaxGap;
}

void ElementArrayInit(TBrivelLayoutIOElementArray& AIO, TBrivelElementArray& AElts) {
  // Every Brivel tile is a 16:9 tile of area 64 at importance 1.
  const double ar = kBrivelRatio;
  // Gives a height of sqrt(36) = 6 and a width of about 10.67.
  const float baseH = static_cast<float>(std::sqrt(64.0 / ar));
  const float baseW = static_cast<float>(ar * std::sqrt(64.0 / ar));
  AElts.assign(AIO.size(), TBrivelElement{});
  for (size_t i = 0; i < AIO.size(); ++i) {
    TBrivelLayoutIOElement& io = AIO[i];
    // A value that is not a number or not finite counts as the default too.
    if (!(io.Importance >= 0.001f) || !std::isfinite(io.Importance)) io.Importance = 1.0f;
    // The negated comparison also catches a value that is not a number.
    if (!(io.Size.X >= 0.001f)) io.Size.X = 0.001f;
    if (!(io.Size.Y >= 0.001f)) io.Size.Y = 0.001f;
    io.AspectRatio = kBrivelRatio;
    // The root makes the area, not the side, proportional to importance: importance 4 gives
    // 21.33x12, area 256.
    const float f = static_cast<float>(std::sqrt(static_cast<double>(io.Importance)));
    TBrivelElement& e = AElts[i];
    e.InitialSize = {baseW * f, baseH * f};
    e.Size = e.InitialSize;
    // A strip that is not a finite positive height is no strip: a negative
    // one would shrink the tile below zero.
    e.AdditionalHeight =
        std::isfinite(io.AdditionalHeight) && io.AdditionalHeight > 0 ? io.AdditionalHeight : 0;
    e.UID = io.UID;
  }
  // The packer needs the largest tile first, as its box starts at that size. The UID settles ties,
  // so tiles with distinct UIDs end in the same order however the caller listed them.
  SafeSort(AElts, [](const TBrivelElement& a, const TBrivelElement& b) {
    const double aa = double(a.InitialSize.X) * a.InitialSize.Y;
    const double ab = double(b.InitialSize.X) * b.InitialSize.Y;
    if (aa != ab) return aa > ab;
    return a.UID > b.UID;
  });
}

void ElementArrayToIOArray(const TBrivelElementArray& AElts, TBrivelLayoutIOElementArray& AIO) {
  AIO.resize(AElts.size());
  for (size_t i = 0; i < AElts.size(); ++i) {
    AIO[i].Position = AElts[i].Position;
    AIO[i].Size = AElts[i].Size;
    AIO[i].UID = AElts[i].UID;
  }
}

void CopyIOElement(const TBrivelLayoutIOElement& ASource, TBrivelLayoutIOElement& ADest) { ADest = ASource; }

// Compares index by index, so both arrays must be in the order set by ElementArrayInit. Positions
// and current sizes play no part.
bool SameElementArrays(const TBrivelElementArray& A, const TBrivelElementArray& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (A[i].InitialSize.X != B[i].InitialSize.X || A[i].InitialSize.Y != B[i].InitialSize.Y ||
        A[i].UID != B[i].UID)
      return false;
  return true;
}

void ApplyAspectRatios(TBrivelElementArray& AElts) {
  for (TBrivelElement& e : AElts) e.ApplyAspectRatio(e.InitialSize.X / e.InitialSize.Y, e.AdditionalHeight);
}

float TotalArea(const TBrivelElementArray& AElts) {
  float sum = 0;
  for (const TBrivelElement& e : AElts) sum += e.Size.X * e.Size.Y;
  return sum;
}

float OrderPenalty(const TBrivelElementArray& AElts) {
  const int32_t n = static_cast<int32_t>(AElts.size());
  if (n < 2) return 0;
  float sum = 0;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = i + 1; j < n; ++j) {
      // Misplacing an important tile costs more, as does a larger distance in rank. With three
      // tiles, the pair 0 and 2 weighs 9 * 2 = 18 and the pair 1 and 2 weighs 4; a pair wrong on
      // both axes counts twice. Offsets up to 2 units are ignored.
      const int32_t w = (n - i) * (n - i) * (j - i);
      if (AElts[i].Position.X > AElts[j].Position.X + 2) sum += static_cast<float>(w);
      if (AElts[i].Position.Y > AElts[j].Position.Y + 2) sum += static_cast<float>(w);
    }
  return sum;
}

bool RectsOverlap(const TRectF& A, const TRectF& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

bool OverlapsAnother(const TBrivelElementArray& AElts, int32_t AIndex) {
  Q3X_ASSERT(AIndex >= 0 && static_cast<size_t>(AIndex) < AElts.size());
  for (size_t j = 0; j < AElts.size(); ++j)
    if (j != static_cast<size_t>(AIndex) && RectsOverlap(AElts[AIndex].Bounds, AElts[j].Bounds)) return true;
  return false;
}

bool IsInvalidPlacement(const TBrivelElementArray& AElts, int32_t AIndex, const TPointF& AArea) {
  Q3X_ASSERT(AIndex >= 0 && static_cast<size_t>(AIndex) < AElts.size());
  const TRectF& b = AElts[AIndex].Bounds;
  // Touching the border is allowed; only crossing it is invalid.
  if (b.Top < 0 || b.Bottom > AArea.Y || b.Left < 0 || b.Right > AArea.X) return true;
  return OverlapsAnother(AElts, AIndex);
}

bool SameSingle(float A, float B) {
  const double a = std::fabs(double(A)), b = std::fabs(double(B));
  // For example, 1000 and 1000.001 are equal, since the tolerance there is about 0.00125.
  const double tol = (a == 0 && b == 0) ? 6.25e-37 : 1.25e-6 * std::max(a, b);
  return std::fabs(double(A) - double(B)) <= tol;
}

bool SameImportance(float A, float B) {
  const double a = std::fabs(double(A)), b = std::fabs(double(B));
  // Near 1 the tolerance is 0.0001, and it grows with the values: at 30 it is 0.003.
  return std::fabs(double(A) - double(B)) <= std::max(std::min(a, b) * 0.0001, 0.0001);
}

}  // namespace q3x
