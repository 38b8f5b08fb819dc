/*
 * Packs tiles into a box that starts at the size of the first tile and is widened or deepened
 * whenever no free node can hold the next one. Layout asks FindNode for a place, then either
 * splits that node or lets GrowNode add a strip to the root. The nodes only track free space; the
 * placed rectangles live in the elements, so replacing a subtree loses no tile. When all are
 * placed, one common factor scales the elements to the area.
 */
#include "Packages/UI/impl/BrivelLayoutPackerImpl.h"

#include <cmath>
#include <vector>

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

// Each node's children are moved to the list before the node itself is destroyed, so its own
// destructor finds nothing left to release. A long chain of nodes thus cannot use up the call
// stack.
TBrivelLayoutPackerNode::~TBrivelLayoutPackerNode() {
  std::vector<std::unique_ptr<TBrivelLayoutPackerNode>> pending;
  if (Right) pending.push_back(std::move(Right));
  if (Down) pending.push_back(std::move(Down));
  while (!pending.empty()) {
    std::unique_ptr<TBrivelLayoutPackerNode> node = std::move(pending.back());
    pending.pop_back();
    if (node->Right) pending.push_back(std::move(node->Right));
    if (node->Down) pending.push_back(std::move(node->Down));
  }
}

void TBrivelLayoutPackerNode::Init(const TBrivelElementArray& AElts, const TPointF& AArea) {
  if (AElts.empty()) return;
  Position = {0, 0};
  // Makes the first FindNode succeed on the root itself, so the root is already used when GrowNode
  // is first reached.
  Size = AElts[0].InitialSize;
  EnvRatio = AArea.X / AArea.Y;
  Right.reset();
  Down.reset();
  Used = false;
}

float TBrivelLayoutPackerNode::Layout(TBrivelElementArray& AElts, const TPointF& AArea) {
  Init(AElts, AArea);
  if (AElts.empty()) return 0;
  for (TBrivelElement& e : AElts) {
    if (PBrivelLayoutPackerNode node = FindNode(this, e.Size.X, e.Size.Y))
      SplitNode(node, e);
    else
      GrowNode(e);
  }
  const float boxRatio = Size.X / Size.Y;
  const float areaRatio = AArea.X / AArea.Y;
  // The tighter side decides the factor. A 20x10 box in a 100x100 area has ratio 2 against 1, so s
  // = 100 / 20 = 5 and the height becomes 50.
  const float s = boxRatio > areaRatio ? AArea.X / Size.X : AArea.Y / Size.Y;
  for (TBrivelElement& e : AElts) {
    e.Size = {e.Size.X * s, e.Size.Y * s};
    e.Position = {e.Position.X * s, e.Position.Y * s};
    e.UpdateBounds();
    // Leaves a sliver between tiles that shared an edge, so that rounding does not make them
    // overlap. The returned scale includes this factor.
    e.Size = {e.Size.X * 0.9999f, e.Size.Y * 0.9999f};
    e.UpdateBounds();
  }
  return AElts[0].Size.X / AElts[0].InitialSize.X;
}

PBrivelLayoutPackerNode TBrivelLayoutPackerNode::FindNode(PBrivelLayoutPackerNode ANode, float AWidth,
                                                          float AHeight) {
  // Depth first, the right subtree before the one below.
  std::vector<PBrivelLayoutPackerNode> pending{ANode};
  while (!pending.empty()) {
    PBrivelLayoutPackerNode node = pending.back();
    pending.pop_back();
    if (!node) continue;
    // A used node offers space only through its children. A free node accepts a tile up to 0.001
    // larger than itself, which absorbs rounding in the split sizes.
    if (node->Used) {
      // The list is taken from its end, so pushing Down first makes Right the next one visited.
      pending.push_back(node->Down.get());
      pending.push_back(node->Right.get());
    } else if (node->Size.X + 0.001f >= AWidth && node->Size.Y + 0.001f >= AHeight) {
      return node;
    }
  }
  return nullptr;
}

// The lower part keeps the node's full width and the right part only the tile's height, so the two
// never overlap. A 16x9 tile in a 32x18 node leaves 32x9 below and 16x9 to the right.
void TBrivelLayoutPackerNode::SplitNode(PBrivelLayoutPackerNode ANode, TBrivelElement& AElement) {
  ANode->Used = true;
  ANode->Down = std::make_unique<TBrivelLayoutPackerNode>(
      TPointF{ANode->Position.X, ANode->Position.Y + AElement.Size.Y},
      TPointF{ANode->Size.X, ANode->Size.Y - AElement.Size.Y});
  ANode->Right = std::make_unique<TBrivelLayoutPackerNode>(
      TPointF{ANode->Position.X + AElement.Size.X, ANode->Position.Y},
      TPointF{ANode->Size.X - AElement.Size.X, AElement.Size.Y});
  AElement.Position = ANode->Position;
  AElement.UpdateBounds();
}

void TBrivelLayoutPackerNode::GrowNode(TBrivelElement& AElement) {
  const float W = Size.X, H = Size.Y, w = AElement.Size.X, h = AElement.Size.Y;
  const bool canGrowDown = W >= w;
  const bool canGrowRight = H >= h;
  // Compares the box proportions after each kind of growth with those of the area. For a 16x9 box
  // and tile and an area ratio of 1.78, growing right gives 3.56 and growing down 0.89, so it
  // grows down; a tie goes right.
  const float rRight = (w + W) / H;
  const float rDown = W / (h + H);
  const bool shouldGrowRight = canGrowRight && std::fabs(rRight - EnvRatio) <= std::fabs(rDown - EnvRatio);
  const bool shouldGrowDown = canGrowDown && !shouldGrowRight;
  if (shouldGrowRight)
    GrowRight(AElement);
  else if (shouldGrowDown)
    GrowDown(AElement);
  else if (canGrowRight)
    GrowRight(AElement);
  else if (canGrowDown)
    GrowDown(AElement);
  else
    Q3X_ASSERT(false, "Init root size is too small.");
}

// The root's existing right child gives way to the new strip: what it held
// is no longer offered.
void TBrivelLayoutPackerNode::GrowRight(TBrivelElement& AElement) {
  Q3X_ASSERT(Used && Position.X == 0 && Position.Y == 0);
  const float W = Size.X, H = Size.Y, w = AElement.Size.X, h = AElement.Size.Y;
  Right = std::make_unique<TBrivelLayoutPackerNode>(TPointF{W, 0}, TPointF{w, H});
  Size.X = W + w;
  PBrivelLayoutPackerNode node = FindNode(this, w, h);
  Q3X_ASSERT(node != nullptr, "Did not grow enough right.");
  SplitNode(node, AElement);
}

void TBrivelLayoutPackerNode::GrowDown(TBrivelElement& AElement) {
  Q3X_ASSERT(Used && Position.X == 0 && Position.Y == 0);
  const float W = Size.X, H = Size.Y, w = AElement.Size.X, h = AElement.Size.Y;
  // The new strip spans the whole width of the box and replaces the former lower subtree, whose
  // free space is no longer offered.
  Down = std::make_unique<TBrivelLayoutPackerNode>(TPointF{0, H}, TPointF{W, h});
  Size.Y = H + h;
  PBrivelLayoutPackerNode node = FindNode(this, w, h);
  Q3X_ASSERT(node != nullptr, "Did not grow enough down.");
  SplitNode(node, AElement);
}

}  // namespace q3x
