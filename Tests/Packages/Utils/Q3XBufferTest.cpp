/*
 * Checks buffers that describe a range of shared bytes and write it into a destination at a given
 * index. The end position is exclusive, and -1 stands for the end of the source. A composite joins
 * such ranges in the order of Append, and bad positions raise EAbort.
 */
#include "Packages/Utils/Q3XBuffer.h"

#include <gtest/gtest.h>

#include "Packages/Utils/impl/Q3XBufferImpl.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::buffer_test {

TQ3XBytes Bytes(std::initializer_list<uint8_t> AValues) { return std::make_shared<const TBytes>(AValues); }

TEST(BufferTest, SliceToTheEndKeepsTheEndOfItsFirstUse) {
  auto src = std::make_shared<TBytes>(TBytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  Ptr<IQ3XBuffer> b = Make<TQ3XBufferFactory>()->CreateBufferFromTQ3XBytes(src, 3, -1);
  // 10 bytes from position 3 onwards leave 7. This call is also the first use, which fixes the end
  // at 10.
  EXPECT_EQ(b->GetLength(), 7);
  src->push_back(10);  // the end stays where the first use put it
  EXPECT_EQ(b->GetLength(), 7);
  TBytes out;
  b->CopyTo(out, 0);
  EXPECT_EQ(out, (TBytes{3, 4, 5, 6, 7, 8, 9}));
}

TEST(BufferTest, CopyEnlargesTheDestinationButNeverShortensIt) {
  auto b = Make<TQ3XBufferFactory>()->CreateBufferFromTQ3XBytes(Bytes({1, 2, 3, 4, 5, 6, 7}), 1, 7);
  TBytes empty;
  // Six bytes written at index 4 need a size of 10; the gap in front of them is filled with zeros.
  b->CopyTo(empty, 4);
  EXPECT_EQ(empty, (TBytes{0, 0, 0, 0, 2, 3, 4, 5, 6, 7}));
  TBytes longer(12, 9);
  // Positions 1 to 6 are overwritten, and the rest keeps its 9s at the old size of 12.
  b->CopyTo(longer, 1);
  EXPECT_EQ(longer, (TBytes{9, 2, 3, 4, 5, 6, 7, 9, 9, 9, 9, 9}));
}

TEST(BufferTest, CompositeCopiesItsPartsInOrderAndFlushForgetsThem) {
  auto f = Make<TQ3XBufferFactory>();
  auto data = Bytes({10, 11, 12, 13, 14, 15, 16, 17});
  Ptr<IQ3XCompositeBuffer> c = f->CreateCompositeBuffer();
  c->Append(f->CreateBufferFromTQ3XBytes(data, 0, 3));
  // Begin equals end, which is a valid empty part: the total is 3 + 0 + 5 = 8.
  c->Append(f->CreateBufferFromTQ3XBytes(data, 5, 5));
  c->Append(f->CreateBufferFromTQ3XBytes(data, 3, 8));
  EXPECT_EQ(c->GetLength(), 8);
  TBytes out{1};
  c->CopyTo(out, 1);
  EXPECT_EQ(out, (TBytes{1, 10, 11, 12, 13, 14, 15, 16, 17}));
  c->Flush();
  EXPECT_EQ(c->GetLength(), 0);
}

TEST(BufferTest, BadPositionsFailTheirChecksBeforeAnyByteIsWritten) {
  test::TLogCapture log;
  auto f = Make<TQ3XBufferFactory>();
  auto data = Bytes({1, 2, 3});
  struct TCase {
    int32_t Beg, End, Index;
    const char* Text;
  };
  for (const TCase& c : {TCase{2, 1, 0, "Buffer diffPos"}, TCase{0, 3, -1, "Buffer Index"},
                         TCase{-1, 2, 0, "Buffer begPos"}, TCase{1, 5, 0, "Buffer endPos"}}) {
    // Clears the previous case's line, as the check below expects exactly one.
    log->Reset();
    TBytes out;
    EXPECT_THROW(f->CreateBufferFromTQ3XBytes(data, c.Beg, c.End)->CopyTo(out, c.Index), EAbort);
    EXPECT_TRUE(out.empty());
    ASSERT_EQ(log->Texts().size(), 1u);
    EXPECT_EQ(log->Texts()[0].rfind(std::string("[ASSERT] ") + c.Text + " (", 0), 0u) << log->Texts()[0];
  }
  TBytes out;
  EXPECT_THROW(f->CreateCompositeBuffer()->CopyTo(out, -2), EAbort);
}

}  // namespace q3x::buffer_test
