// The first arrangement of the Brivel layout: a binary-tree bin packer that
// grows its box towards the proportions of the area, then scales the box
// to fit the area.
#pragma once

#include <memory>

#include "Packages/UI/impl/BrivelLayoutUtils.h"

namespace q3x {

struct TBrivelLayoutPackerNode;
using PBrivelLayoutPackerNode = TBrivelLayoutPackerNode*;

struct TBrivelLayoutPackerNode {
  TPointF Position;
  TPointF Size;
  // Width/height of the area (in the root only).
  float EnvRatio = 0;
  // The free space right of and below the node's tile; owned.
  std::unique_ptr<TBrivelLayoutPackerNode> Right;
  std::unique_ptr<TBrivelLayoutPackerNode> Down;
  bool Used = false;

  TBrivelLayoutPackerNode() = default;
  TBrivelLayoutPackerNode(TPointF APosition, TPointF ASize) : Position(APosition), Size(ASize) {}
  // Releases the subtrees without recursion.
  ~TBrivelLayoutPackerNode();
  TBrivelLayoutPackerNode(const TBrivelLayoutPackerNode&) = delete;
  TBrivelLayoutPackerNode& operator=(const TBrivelLayoutPackerNode&) = delete;

  // On the root: packs AElts in array order, scales them into AArea and
  // returns the scale of the first element (0 for an empty array).
  float Layout(TBrivelElementArray& AElts, const TPointF& AArea);
  void Init(const TBrivelElementArray& AElts, const TPointF& AArea);
  // The first free node, right before down, that holds AWidth x AHeight.
  static PBrivelLayoutPackerNode FindNode(PBrivelLayoutPackerNode ANode, float AWidth, float AHeight);
  void SplitNode(PBrivelLayoutPackerNode ANode, TBrivelElement& AElement);
  void GrowNode(TBrivelElement& AElement);
  void GrowRight(TBrivelElement& AElement);
  void GrowDown(TBrivelElement& AElement);
};

}  // namespace q3x
