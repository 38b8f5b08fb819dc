// The screen-cast library's triple-buffer word, frame queue and frame and
// cursor records.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "QztPWCast/Q3XFrameQueue.h"

namespace {

using namespace qztpwcast;
using TB = TQ3XTripleBuffering;

// Fills the queue's back frame with AValue in every pixel and publishes it.
void PublishFilled(TCaptureFrameQueue& AQueue, uint32_t AWidth, uint32_t AHeight, int32_t ACounter,
                   uint32_t AValue) {
  TCaptureFrame& back = AQueue.GetBackFrame();
  // A refused size ends this helper before PushFrame, but not the case that called it, since a
  // fatal assertion returns only from its own function.
  ASSERT_TRUE(back.SetSize({AWidth, AHeight}));
  std::fill(back.Pixels.begin(), back.Pixels.end(), AValue);
  back.Counter = ACounter;
  AQueue.PushFrame();
}

bool IsPermutation(int32_t AWord) {
  const int32_t r = TB::ReaderIndex(AWord), m = TB::MiddleIndex(AWord), w = TB::WriterIndex(AWord);
  // Each index takes two bits, so a damaged word could hold a 3, which names no slot. Together
  // with the new-frame flag in bit 6 the word uses seven bits; anything above 0x7F is an error.
  return r != m && m != w && r != w && r < 3 && m < 3 && w < 3 && (AWord & ~0x7F) == 0;
}

struct TQueueCase {
  const char* Name;
  void (*Run)();
};

const TQueueCase kQueueCases[] = {
    {"word examples",
     [] {
       // Reader is in bits 0-1, middle in bits 2-3 and writer in bits 4-5: 6 is binary 00 01 10,
       // so writer 0, middle 1, reader 2.
       EXPECT_EQ(TB::Init(), 6);
       EXPECT_EQ(TB::ReaderIndex(6), 2);
       EXPECT_EQ(TB::MiddleIndex(6), 1);
       EXPECT_EQ(TB::WriterIndex(6), 0);
       EXPECT_FALSE(TB::IsNew(6));
       // Publishing exchanges writer and middle and sets bit 6: 0x52 is writer 1, middle 0, reader
       // 2, new. The reader's swap then exchanges reader and middle and clears the flag: 0x18 is
       // writer 1, middle 2, reader 0.
       EXPECT_EQ(TB::Published(6), 0x52);
       EXPECT_EQ(TB::ReaderSwapped(0x52), 0x18);
       EXPECT_EQ(TB::Published(0x18), 0x64);
       // Publishing again before the reader came keeps the flag set and hands the writer its
       // previous slot back: from writer 2, middle 1 to writer 1, middle 2. The reader's index
       // stays 0 throughout.
       EXPECT_EQ(TB::Published(0x64), 0x58);
       // The same through the atomic word.
       TB word;
       EXPECT_FALSE(word.SwapReaderIfNew());
       EXPECT_EQ(word.Word(), 6);
       word.PublishWriter();
       EXPECT_EQ(word.Word(), 0x52);
       EXPECT_TRUE(word.SwapReaderIfNew());
       EXPECT_EQ(word.Word(), 0x18);
       EXPECT_FALSE(word.SwapReaderIfNew());
       EXPECT_EQ(word.Word(), 0x18);
       word.PublishWriter();
       EXPECT_EQ(word.Word(), 0x64);
       word.PublishWriter();
       EXPECT_EQ(word.Word(), 0x58);
     }},
    {"fresh queue",
     [] {
       TCaptureFrameQueue queue;
       EXPECT_FALSE(queue.SwapIfNew());
       const TCaptureFrame& front = queue.PeekFrontFrame();
       EXPECT_EQ(front.Counter, 0);
       EXPECT_EQ(front.Size, (TRectSize{0, 0}));
       EXPECT_TRUE(front.Pixels.empty());
       EXPECT_EQ(queue.GetBackFrame().Counter, 0);
     }},
    {"one publish",
     [] {
       TCaptureFrameQueue queue;
       PublishFilled(queue, 3, 2, 1, 0xAABBCCDD);
       EXPECT_TRUE(queue.SwapIfNew());
       EXPECT_FALSE(queue.SwapIfNew());
       const TCaptureFrame& front = queue.PeekFrontFrame();
       EXPECT_EQ(front.Counter, 1);
       EXPECT_EQ(front.Size, (TRectSize{3, 2}));
       EXPECT_EQ(front.Pixels, TPixels(6, 0xAABBCCDD));
     }},
    {"two publishes before the reader swaps",
     [] {
       TCaptureFrameQueue queue;
       const TCaptureFrame* firstSlot = &queue.GetBackFrame();
       PublishFilled(queue, 2, 2, 1, 1);
       PublishFilled(queue, 2, 2, 2, 2);
       // The reader gets frame 2 and frame 1 is dropped: a new publish replaces the waiting frame
       // instead of queueing behind it.
       EXPECT_TRUE(queue.SwapIfNew());
       EXPECT_EQ(queue.PeekFrontFrame().Counter, 2);
       EXPECT_EQ(queue.PeekFrontFrame().Pixels, TPixels(4, 2));
       EXPECT_FALSE(queue.SwapIfNew());
       // The first frame's slot is the writer's again.
       EXPECT_EQ(&queue.GetBackFrame(), firstSlot);
       EXPECT_EQ(queue.GetBackFrame().Counter, 1);
     }},
    {"a size change reallocates while the reader keeps its frame",
     [] {
       TCaptureFrameQueue queue;
       PublishFilled(queue, 2, 2, 1, 7);
       ASSERT_TRUE(queue.SwapIfNew());
       const TCaptureFrame& held = queue.PeekFrontFrame();
       const uint32_t* heldPixels = held.Pixels.data();
       // Three publishes make the writer use both slots the reader does not hold, one of them
       // twice, so each is resized from its old size. The held slot must keep its values and also
       // its storage address.
       for (int32_t n = 2; n <= 4; ++n) PublishFilled(queue, 5, 3, n, 9);
       EXPECT_EQ(held.Size, (TRectSize{2, 2}));
       EXPECT_EQ(held.Pixels, TPixels(4, 7));
       EXPECT_EQ(held.Pixels.data(), heldPixels);
       EXPECT_EQ(held.Counter, 1);
       ASSERT_TRUE(queue.SwapIfNew());
       EXPECT_EQ(queue.PeekFrontFrame().Counter, 4);
       EXPECT_EQ(queue.PeekFrontFrame().Pixels, TPixels(15, 9));
     }},
    {"an unchanged size reuses the slot's storage",
     [] {
       TCaptureFrameQueue queue;
       TCaptureFrame& back = queue.GetBackFrame();
       back.SetSize({4, 4});
       const uint32_t* storage = back.Pixels.data();
       back.SetSize({4, 4});
       EXPECT_EQ(back.Pixels.data(), storage);
       back.SetSize({2, 8});  // same pixel count
       EXPECT_EQ(back.Pixels.data(), storage);
     }},
    {"PushFrame with a frame of its own copies it into the writer slot",
     [] {
       TCaptureFrameQueue queue;
       TCaptureFrame frame;
       frame.SetSize({1, 2});
       frame.Pixels = {5, 6};
       frame.Counter = 3;
       queue.PushFrame(frame);
       ASSERT_TRUE(queue.SwapIfNew());
       EXPECT_EQ(queue.PeekFrontFrame().Pixels, (TPixels{5, 6}));
       EXPECT_EQ(queue.PeekFrontFrame().Counter, 3);
       // The queue must not take over the caller's buffer, so the front frame has the same values
       // at a different address.
       EXPECT_NE(queue.PeekFrontFrame().Pixels.data(), frame.Pixels.data());
     }},
    {"SwapRedBlue on 2 x 2",
     [] {
       TCaptureFrame frame;
       frame.SetSize({2, 2});
       const uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
       std::memcpy(frame.Pixels.data(), bytes, 16);
       frame.SwapRedBlue();
       // Bytes 0 and 2 of every 4-byte pixel change places, while bytes 1 and 3 stay. Comparing
       // memory instead of pixel values keeps the expectation independent of byte order.
       const uint8_t expected[16] = {3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16};
       EXPECT_EQ(std::memcmp(frame.Pixels.data(), expected, 16), 0);
     }},
    {"permutation invariant after a random sequence",
     [] {
       // The fixed seed gives the same sequence on every run, so a failing step can be reproduced.
       std::mt19937 random(136);
       TB word;
       int32_t published = 0, taken = 0;
       for (int i = 0; i < 10000; ++i) {
         if (random() & 1) {
           word.PublishWriter();
           ++published;
           EXPECT_TRUE(TB::IsNew(word.Word()));
         } else if (word.SwapReaderIfNew()) {
           ++taken;
           EXPECT_FALSE(TB::IsNew(word.Word()));
         }
         // Fatal, so the first broken word ends the case instead of being reported again for the
         // steps that follow from it.
         ASSERT_TRUE(IsPermutation(word.Word())) << "word " << word.Word() << " at step " << i;
       }
       EXPECT_GT(published, 0);
       EXPECT_GT(taken, 0);
     }},
};

TEST(PWCastFrameQueue, Cases) {
  for (const TQueueCase& c : kQueueCases) {
    // Names the case in every failure below it. A fatal assertion inside Run leaves only that
    // case, and the next ones still run.
    SCOPED_TRACE(c.Name);
    c.Run();
  }
}

// Sizes and strides come from the compositor: they are bounded before
// anything is allocated or read.
TEST(PWCastFrameQueue, RecordHelpersBoundWhatTheyAllocateAndRead) {
  TCaptureFrame frame;
  EXPECT_FALSE(frame.SetSize({kMaxFrameSide + 1, 1}));
  // The limit holds for each side by itself: a width of 1 does not excuse the height. The refused
  // calls leave size and pixels as they were.
  EXPECT_FALSE(frame.SetSize({1, 0xFFFFFFFF}));
  EXPECT_TRUE(frame.Pixels.empty());
  EXPECT_EQ(frame.Size, (TRectSize{0, 0}));
  EXPECT_TRUE(frame.SetSize({kMaxFrameSide, 1}));

  // Two rows of 2 pixels from a source with a stride of 12 bytes.
  ASSERT_TRUE(frame.SetSize({2, 2}));
  const uint32_t source[6] = {1, 2, 0xDEAD, 3, 4, 0xBEEF};
  // The last row needs no padding: one stride of 12 plus a row of 2 x 4 bytes makes 20. With 19
  // bytes the copy is refused.
  EXPECT_TRUE(frame.CopyRows(source, 12, 20));  // the last row ends at byte 20
  EXPECT_EQ(frame.Pixels, (TPixels{1, 2, 3, 4}));
  // Zeroed so that a refused copy which had already written a row would show in the final
  // comparison.
  frame.Pixels.assign(4, 0);
  EXPECT_FALSE(frame.CopyRows(source, 12, 19));
  // A stride must hold at least one row, here 8 bytes, which 0 and -8 do not. With 0x7FFFFFFF the
  // end of the second row lies beyond the range of a 32-bit signed integer, so the size check must
  // not wrap.
  EXPECT_FALSE(frame.CopyRows(source, 0, sizeof source));
  EXPECT_FALSE(frame.CopyRows(source, -8, sizeof source));
  EXPECT_FALSE(frame.CopyRows(source, 0x7FFFFFFF, sizeof source));
  EXPECT_EQ(frame.Pixels, TPixels(4, 0));

  TMouseCursor cursor;
  EXPECT_TRUE(cursor.IsEmpty());
  EXPECT_TRUE(cursor.SetSize(2, 1));
  EXPECT_FALSE(cursor.IsEmpty());
  const uint32_t* storage = cursor.Pixels.data();
  EXPECT_TRUE(cursor.SetSize(2, 1));
  EXPECT_EQ(cursor.Pixels.data(), storage);
  // A refused size keeps the old cursor, so the width is still 2 and the 8-byte bitmap below still
  // fits.
  EXPECT_FALSE(cursor.SetSize(kMaxFrameSide + 1, kMaxFrameSide + 1));
  EXPECT_EQ(cursor.Width, 2u);
  const uint32_t bitmap[2] = {0x11223344, 0x55667788};
  EXPECT_FALSE(cursor.CopyPixels(bitmap, 7));
  EXPECT_TRUE(cursor.CopyPixels(bitmap, 8));
  EXPECT_EQ(cursor.Pixels, (TPixels{0x11223344, 0x55667788}));
  // Unlike a side that is too large, a zero side is accepted and gives an empty cursor.
  EXPECT_TRUE(cursor.SetSize(0, 5));
  EXPECT_TRUE(cursor.IsEmpty());

  TCursorPoint point;
  point.SetPoint(-3, 7);
  EXPECT_EQ(point, (TCursorPoint{-3, 7}));
  TRectSize size;
  size.SetSize(1920, 1080);
  EXPECT_EQ(size.Area(), 2073600u);

  // A trailing part of a 4-byte group is left alone.
  uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
  SwapRB(bytes, 6);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 6), (std::vector<uint8_t>{3, 2, 1, 4, 5, 6}));
}

}  // namespace
