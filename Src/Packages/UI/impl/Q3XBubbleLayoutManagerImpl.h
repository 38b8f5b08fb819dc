// The bubble layout of a video-presence meeting: square tiles, the tiles of
// one communication group stacked in a column, group after group from left
// to right. While the local user is in a group all of them stand in one row
// as high as the area; otherwise in up to four rows of a quarter of the
// area's height, less 16 units.
#pragma once

#include <cstdint>

#include "Common/Q3XCommunicationManager.h"
#include "Packages/UI/BrivelLayoutManager.h"

namespace q3x {

class TBubbleLayoutManager : public TInterfacedObject, public IBrivelLayoutManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IBrivelLayoutManager)
  TBubbleLayoutManager() = default;

  // Sorts AIOEltArray in place by group, writes Position and Size into
  // every entry and returns it.
  TBrivelLayoutIOElementArray Layout(TBrivelLayoutIOElementArray& AIOEltArray,
                                     const TPointF& AEnvSize) override;

  // Larger group id first; within a group by unique name, code unit by code
  // unit with a-z taken as A-Z, a prefix first.
  static void SortByGroup(TBrivelLayoutIOElementArray& A);

  float BubbleWidth() const { return FBubbleWidth; }
  int32_t MaxNbOfCollum() const { return FMaxNbOfCollum; }

 protected:
  void DetermineBubbleSize(const TPointF& AEnvSize);

  bool FColumnCountIsKnown = false;
  float FBubbleWidth = 0;
  float FBubbleHeight = 0;
  int32_t FMaxNbOfLine = 0;
  int32_t FMaxNbOfCollum = 0;
  int32_t FNbOfLine = 0;
  int32_t FNbOfCollum = 0;
  int32_t FNbOfBubbles = 0;
};

// The bubble view's manager: follows the local user in and out of a
// communication group (single row while in one), from the next layout on.
class TQ3XBubbleLayoutManager : public TBubbleLayoutManager, public IQ3EventsCommunicationManagerListener {
 public:
  Q3X_IMPLEMENTS(TBubbleLayoutManager, IQ3EventsCommunicationManagerListener)
  void MeetingKindChanged(TQ3XMeetingKind) override {}
  void InComm() override { FColumnCountIsKnown = true; }
  void OutOfComm() override { FColumnCountIsKnown = false; }
};

}  // namespace q3x
